#pragma once

#include "PackageIndex.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What one engine was asked: engine 0 AltaVista, 1 Excite, 2 Infoseek, 3 Lycos, 4 Magellan.
struct EngineRequest {
    enum class Mode { Any, All, Exact };
    int engine = 0;
    bool usenet = false;
    Mode mode = Mode::Any;
    QList<QByteArray> words; // lower-case; for Exact, the phrase is words joined by one space
};

// Reads a request target as the client sends it to each engine; nothing for a path no engine serves.
std::optional<EngineRequest> ParseRequest(const QByteArray &target);

// The engine's answer page: its own matches, in its own order, as many as it returns (or `count` when
// positive).
QByteArray AnswerFor(const EngineRequest &request, const QList<Package> &index, int count = 0);

// How many results each engine returns by itself.
int EngineResultCount(int engine);
