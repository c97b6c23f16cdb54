#pragma once

#include "Catalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

// The search index of the catalogue: a Xapian database, one document per package. Each field's words are
// terms of their own prefix, with positions for phrases, and stemmed (English) under "Z" + prefix for the
// other modes. The value in kStandingSlot is the package's standing, which ranking adds to relevance.
enum class Field { Name, Summary, Tags, Provides, Section };
inline constexpr int kFieldCount = 5;
inline constexpr unsigned kStandingSlot = 0;

// How much a package is what people search for, whatever the words: 0 for what serves other packages
// (libraries, documentation, data), 1 for a program, 1.5 for one that stands in for a common name.
double Standing(const Package &package);

// Like the engines of the web, each engine's index lacks some of what the others hold, so that asking them
// all finds more than asking one: every package but those that stand in for a common name is missing from one
// engine (0 to 4), chosen by its name, and carries MissingTerm(engine).
QList<int> MissingFrom(const Package &package);
std::string MissingTerm(int engine);

// Each engine's own small leaning towards some packages, 0 to 1, kept in LeaningSlot(engine): among matches
// of about the same weight, the engines pick differently, as engines did.
double Leaning(const Package &package, int engine);
inline unsigned LeaningSlot(int engine) { return 1 + unsigned(engine); }

// The term prefix of a field ("N", "D", "T", "P", "S").
std::string FieldPrefix(Field field);

// The words of a text as the index holds them: lower-case runs of ASCII letters and digits, with every byte
// from 0x80 up counted as a letter so words in other scripts stay whole. Words past 64 bytes are left out.
QList<QByteArray> IndexWords(QByteArrayView text);

// A package stored in its document, and read back from it.
std::string PackageData(const Package &package);
Package PackageFromData(const std::string &data);

// Writes the index of `packages` as a new database in the folder `path`; throws Xapian::Error on failure.
void BuildIndex(const QList<Package> &packages, const QString &path, const QByteArray &source);

// An index ready to search.
struct IndexInfo {
    QString path;
    qlonglong packages = 0;
    QByteArray source;  // where the catalogue came from, in words
    bool built = false; // built by this call, rather than found on disk
};

// The index of the catalogue (the file `catalogueFile`, or the machine's when empty) below the folder `root`:
// found there when the catalogue has not changed since it was built, otherwise built now and kept, and older
// ones removed. Processes that start at the same time build it once between them. `say` hears what takes time.
std::optional<IndexInfo> EnsureIndex(const QString &root, const QString &catalogueFile,
                                     const std::function<void(const QByteArray &)> &say, QString *error);
