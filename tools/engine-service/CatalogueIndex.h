#pragma once

#include "Catalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

// The search index of the catalogue: a Xapian database, one document per package. Each field's words are
// terms of their own prefix, and without their plural endings (see PluralStem) under "Z" + prefix. Parts of
// compound words ("BitTorrent", "qbittorrent") are terms under kPartPrefix. All three hold the word's position,
// so that a phrase finds "mind maps" and "BitTorrent client". Values hold
// what ranking adds to relevance: the package's standing, its popularity and each engine's leaning.
enum class Field { Name, Summary, Long, Tags, Provides, Section };
inline constexpr int kFieldCount = 6;
inline constexpr unsigned kStandingSlot = 0;
inline constexpr unsigned kPopularitySlot = 1;
inline constexpr const char *kPartPrefix = "X";

// How much a package is what people search for, whatever the words: 0 for what serves other packages
// (libraries, documentation, data), 1 for a program, 1.5 for one that stands in for a common name.
double Standing(const Package &package);

// How many packages depend on it, 0 to 1 on a logarithmic scale (1: a thousand or more).
double Popularity(const Package &package);

// Like the engines of the web, each engine's index lacks some of what the others hold, so that asking them
// all finds more than asking one: every package but those that stand in for a common name is missing from one
// engine (0 to 4), chosen by its name, and carries MissingTerm(engine). (Each engine leaves out a share of those
// others when it ranks: see EngineSearch.)
QList<int> MissingFrom(const Package &package);
std::string MissingTerm(int engine);

// Each engine's own small leaning towards some packages, 0 to 1, kept in LeaningSlot(engine): among matches
// of about the same weight, the engines pick differently, as engines did.
double Leaning(const Package &package, int engine);
inline unsigned LeaningSlot(int engine) { return 2 + unsigned(engine); }

// The term prefix of a field ("N", "D", "L", "T", "P", "S").
std::string FieldPrefix(Field field);

// The words of a text as the index holds them: lower-case runs of ASCII letters and digits, with every byte
// from 0x80 up counted as a letter so words in other scripts stay whole. Words past 64 bytes are left out.
QList<QByteArray> IndexWords(QByteArrayView text);

// The parts of the text's compound words, lower-case: "BitTorrent" gives "bit" and "torrent", "KeePassXC"
// "kee", "pass" and "xc"; and every ending of 4 letters or more of a long word ("qbittorrent": "torrent").
QList<QByteArray> WordParts(QByteArrayView text);

// The tags as words a person would use: "works-with::image:raster, use::editing" is "image raster editing".
// Tags that say how a package is made (implemented-in::c) or what it is (role::program) give no words.
QByteArray TagWords(QByteArrayView tags);

// A package stored in its document, and read back from it.
std::string PackageData(const Package &package);
Package PackageFromData(const std::string &data);

// Writes the index of `packages` as a new database in the folder `path`; throws Xapian::Error on failure, and
// Xapian::DatabaseError when `cancel` becomes true. `progress` (when given) hears how far it got: 0, 10, ... 100 percent.
void BuildIndex(QList<Package> packages, const QString &path, const QByteArray &source,
                const std::atomic<bool> *cancel = nullptr, const std::function<void(int)> &progress = {});

// An index ready to search.
struct IndexInfo {
    QString path;
    QString name;       // the catalogue's fingerprint it was built from: the name of its folder
    qlonglong packages = 0;
    QByteArray source;  // where the catalogue came from, in words
    bool built = false; // built by this call, rather than found on disk
};

// Each catalogue has a folder of its own below the index folder `root`: "machine" for the machine's, "file-"
// and a digest of the file's absolute path for a file. Indexes of other catalogues are left alone.
QString CatalogueFolder(const QString &root, const QString &catalogueFile);

// The fingerprint of the catalogue as it is now (the folder name its index has); empty when it cannot be read.
QString CurrentFingerprint(const QString &catalogueFile, QString *error);

// The index of the catalogue as it is now, when it is on disk.
std::optional<IndexInfo> FindIndex(const QString &root, const QString &catalogueFile, QString *error);

// The newest finished index of the catalogue, whatever catalogue it was built from: what answers while the
// index of the changed catalogue is built.
std::optional<IndexInfo> NewestIndex(const QString &root, const QString &catalogueFile);

// The index of the catalogue (the file `catalogueFile`, or the machine's when empty): found when the catalogue
// has not changed since it was built, otherwise built now beside the older ones, which are removed once it is
// ready. Processes that start at the same time build it once between them. `say` hears what takes time.
std::optional<IndexInfo> EnsureIndex(const QString &root, const QString &catalogueFile,
                                     const std::function<void(const QByteArray &)> &say, QString *error,
                                     const std::atomic<bool> *cancel = nullptr);
