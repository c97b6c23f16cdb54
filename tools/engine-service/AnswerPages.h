#pragma once

#include <QByteArray>
#include <QList>

// Answer pages in the formats of the five engines (AltaVista 0, Excite 1, Infoseek 2, Lycos 3, Magellan 4):
// every result carries the engine's count marker once and the extraction marker and terminators once, so a
// page of n results counts n links and yields n results.
struct AnswerResult {
    QByteArray url;
    QByteArray title;
    QByteArray description;
    int score = 100;
};

QByteArray AnswerPage(int engine, bool usenet, const QList<AnswerResult> &results);

// One result's lines, without the page around them.
QByteArray AnswerBlock(int engine, bool usenet, const AnswerResult &result);
