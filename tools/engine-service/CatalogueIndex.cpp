#include "CatalogueIndex.h"

#include "IndexProgress.h"
#include "WordForms.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <xapian.h>

namespace {
// Changes whenever the index is laid out differently, so that an index of an older layout is rebuilt.
constexpr QByteArrayView kIndexLayout = "trawlix-engines index 8";
constexpr qsizetype kMaxWordBytes = 64;
// Endings of at least this many letters are parts of a word, from words of at least kPartFrom letters.
constexpr qsizetype kMinPart = 4;
constexpr qsizetype kPartFrom = 7;
// Positions between two fields, so that no phrase reaches across from one into the next.
constexpr Xapian::termpos kFieldGap = 100;
// From this many packages an indexing says how far it got, a line at every tenth.
constexpr qsizetype kProgressFrom = 1000;

QByteArray FieldText(const Package &p, Field field)
{
    switch (field) {
    case Field::Name: return p.name;
    case Field::Summary: return p.shortDescription;
    case Field::Long: return p.longDescription;
    case Field::Tags: return TagWords(p.tags);
    case Field::Provides: return p.provides;
    case Field::Section: return p.section;
    }
    return p.name;
}

// Libraries, documentation, debug symbols, data and translations serve programs; searchers look for programs.
// A name's ending says so whatever the tags say: debtags call transmission-common a program.
bool ServesOthers(const Package &p)
{
    static const QList<QByteArray> sections = {"libs", "libdevel", "doc", "oldlibs", "debug", "localization", "fonts"};
    static const QList<QByteArray> endings = {"-doc", "-dev", "-dbg", "-data", "-common", "-l10n", "-dbgsym"};
    static const QList<QByteArray> roles = {"role::shared-lib", "role::devel-lib", "role::documentation",
                                            "role::app-data", "role::data", "role::debug-symbols", "role::plugin"};
    const QByteArray section = p.section.mid(p.section.lastIndexOf('/') + 1); // "contrib/libs" is "libs"
    if (p.name.contains("-l10n-") || std::any_of(endings.begin(), endings.end(), [&](const QByteArray &e) { return p.name.endsWith(e); }))
        return true;
    if (p.tags.contains("role::program"))
        return false;
    return p.extendsAnother || sections.contains(section) || p.name.startsWith("lib")
        || std::any_of(roles.begin(), roles.end(), [&](const QByteArray &r) { return p.tags.contains(r); });
}

bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (uchar(c) >= 0x80);
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// The words of a text as they are written, case and all.
QList<QByteArrayView> RawWords(QByteArrayView text)
{
    QList<QByteArrayView> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordByte(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && IsWordByte(text[i]))
            ++i;
        if (i > start && i - start <= kMaxWordBytes)
            words << text.sliced(start, i - start);
    }
    return words;
}

std::string Std(const QByteArray &bytes) { return std::string(bytes.constData(), size_t(bytes.size())); }

// The same on every machine and in every version, unlike qHash.
uint NameHash(const QByteArray &name, uint seed)
{
    uint hash = seed;
    for (const char c : name)
        hash = hash * 31 + uchar(c);
    return hash;
}
} // namespace

double Standing(const Package &p)
{
    if (ServesOthers(p))
        return 0;
    // A package that stands in for a common name (www-browser, editor) is one that many people use.
    return p.provides.isEmpty() ? 1.0 : 1.5;
}

double Popularity(const Package &p) { return std::min(1.0, std::log1p(p.reverseDepends) / std::log1p(1000.0)); }

QList<int> MissingFrom(const Package &p)
{
    if (Standing(p) > 1.0)
        return {};
    return {int(NameHash(p.name, 0) % 5)};
}

double Leaning(const Package &p, int engine)
{
    return (NameHash(p.name, uint(engine) * 7919 + 1) * 2654435761u >> 8) % 1000 / 1000.0;
}

std::string MissingTerm(int engine) { return "Y" + std::to_string(engine); }

std::string FieldPrefix(Field field)
{
    static const char *const prefixes[kFieldCount] = {"N", "D", "L", "T", "P", "S"};
    return prefixes[int(field)];
}

QList<QByteArray> IndexWords(QByteArrayView text)
{
    QList<QByteArray> words;
    for (const QByteArrayView word : RawWords(text))
        words << word.toByteArray().toLower();
    return words;
}

QList<QByteArray> WordParts(QByteArrayView text)
{
    QList<QByteArray> parts;
    for (const QByteArrayView word : RawWords(text)) {
        // Where a capital follows a small letter, or ends a run of capitals before a small one: a new part.
        qsizetype start = 0;
        QList<QByteArray> pieces;
        for (qsizetype i = 1; i < word.size(); ++i) {
            const bool lowerToUpper = IsLower(word[i - 1]) && IsUpper(word[i]);
            const bool capitalsEnd = IsUpper(word[i - 1]) && IsUpper(word[i]) && i + 1 < word.size() && IsLower(word[i + 1]);
            if (lowerToUpper || capitalsEnd) {
                pieces << word.sliced(start, i - start).toByteArray().toLower();
                start = i;
            }
        }
        if (!pieces.isEmpty()) {
            pieces << word.sliced(start).toByteArray().toLower();
            parts << pieces;
        }
        const QByteArray lower = word.toByteArray().toLower();
        if (lower.size() >= kPartFrom) {
            for (qsizetype from = 1; lower.size() - from >= kMinPart; ++from)
                parts << lower.mid(from);
        }
    }
    return parts;
}

QByteArray TagWords(QByteArrayView tags)
{
    static const QList<QByteArray> silent = {"implemented-in", "role", "interface", "scope", "made-of", "x11",
                                             "special", "uitoolkit", "suite", "devel"};
    QByteArray words;
    for (const QByteArray &tag : tags.toByteArray().split(',')) {
        const QByteArray t = tag.trimmed();
        const qsizetype sep = t.indexOf("::");
        if (sep <= 0 || silent.contains(t.left(sep)))
            continue;
        QByteArray value = t.mid(sep + 2);
        value.replace(':', ' ').replace('-', ' ').replace('{', ' ').replace('}', ' ');
        // The facet names a subject of its own for games ("game::strategy": a strategy game).
        words += (words.isEmpty() ? "" : " ") + (t.startsWith("game::") ? "game " + value : value);
    }
    return words;
}

std::string PackageData(const Package &p)
{
    // One field a line: every field is a single line of the catalogue.
    const QList<QByteArray> fields = {p.name, p.homepage, p.maintainer, p.shortDescription, p.section, p.tags,
                                      p.provides, p.longDescription, QByteArray::number(p.reverseDepends)};
    QByteArray data;
    for (const QByteArray &field : fields)
        data += QByteArray(field).replace('\n', ' ') + '\n';
    return Std(data);
}

Package PackageFromData(const std::string &data)
{
    const QList<QByteArray> f = QByteArray::fromStdString(data).split('\n');
    Package p{f.value(0), f.value(1), f.value(2), f.value(3), f.value(7), f.value(4), f.value(5), f.value(6), {}, 0};
    p.reverseDepends = f.value(8).toInt();
    return p;
}

void BuildIndex(QList<Package> packages, const QString &path, const QByteArray &source, const std::atomic<bool> *cancel,
                const std::function<void(int)> &progress)
{
    int told = -1;
    const auto tell = [&](int percent) {
        if (progress && percent > told) {
            told = percent;
            progress(percent);
        }
    };
    CountReverseDepends(packages);
    FindExtensions(packages);
    Xapian::WritableDatabase db(QFile::encodeName(path).toStdString(), Xapian::DB_CREATE_OR_OVERWRITE);
    for (qsizetype i = 0; i < packages.size(); ++i) {
        // The documents are 0 to 90 percent; the compaction that ends the build the last tenth.
        tell(int(i * 10 / packages.size()) * 10);
        const Package &p = packages[i];
        if (cancel && cancel->load())
            throw Xapian::DatabaseError("indexing cancelled");
        Xapian::Document doc;
        doc.set_data(PackageData(p));
        doc.add_boolean_term("Q" + Std(p.name));
        doc.add_value(kStandingSlot, Xapian::sortable_serialise(Standing(p)));
        doc.add_value(kPopularitySlot, Xapian::sortable_serialise(Popularity(p)));
        for (const int engine : MissingFrom(p))
            doc.add_boolean_term(MissingTerm(engine));
        for (int engine = 0; engine < 5; ++engine)
            doc.add_value(LeaningSlot(engine), Xapian::sortable_serialise(Leaning(p, engine)));
        // The word, its stem and its parts all at the word's position, so that a phrase finds any of them.
        Xapian::termpos position = 0;
        for (int f = 0; f < kFieldCount; ++f) {
            const std::string prefix = FieldPrefix(Field(f));
            const bool parts = Field(f) == Field::Name || Field(f) == Field::Summary || Field(f) == Field::Long;
            const QByteArray text = FieldText(p, Field(f)); // the words are views into it
            for (const QByteArrayView raw : RawWords(text)) {
                const QByteArray word = raw.toByteArray().toLower();
                doc.add_posting(prefix + Std(word), ++position);
                doc.add_posting("Z" + prefix + Std(PluralStem(word)), position);
                if (parts) {
                    for (const QByteArray &part : WordParts(raw))
                        doc.add_posting(kPartPrefix + Std(part), position);
                }
            }
            position += kFieldGap;
        }
        db.add_document(doc); // each name once: the catalogue's parse keeps the first of each
    }
    db.set_metadata("source", Std(source));
    db.commit();
    // Compacted, the index takes about half the disk and reads faster.
    db.compact(QFile::encodeName(path + QStringLiteral(".compact")).toStdString());
    db.close();
    QDir(path).removeRecursively();
    if (!QDir().rename(path + QStringLiteral(".compact"), path))
        throw Xapian::DatabaseError("cannot move the compacted index into " + QFile::encodeName(path).toStdString());
    tell(100);
}

namespace {
// What the machine's catalogue is made of: apt's package lists and dpkg's status, by name, size and time.
// Empty when apt keeps its lists elsewhere.
QByteArray MachineListsFingerprint()
{
    QByteArray listing;
    QDirIterator lists(QStringLiteral("/var/lib/apt/lists"), QDir::Files);
    QStringList names;
    while (lists.hasNext()) {
        lists.next();
        if (lists.fileName().contains(QLatin1String("_Packages")))
            names << lists.filePath();
    }
    if (names.isEmpty())
        return {};
    names.sort();
    names << QStringLiteral("/var/lib/dpkg/status");
    for (const QString &name : names) {
        const QFileInfo info(name);
        listing += QFile::encodeName(name) + ' ' + QByteArray::number(info.size()) + ' '
            + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return listing;
}

QString FingerprintName(QByteArrayView content)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(kIndexLayout);
    hash.addData(content);
    return QString::fromLatin1(hash.result().toHex());
}

bool IsFingerprint(const QString &name)
{
    static const QRegularExpression fingerprint(QStringLiteral("^[0-9a-f]{40}$"));
    return fingerprint.match(name).hasMatch();
}

std::optional<IndexInfo> OpenExisting(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    try {
        const Xapian::Database db(QFile::encodeName(path).toStdString());
        IndexInfo info;
        info.path = path;
        info.name = QFileInfo(path).fileName();
        info.packages = qlonglong(db.get_doccount());
        info.source = QByteArray::fromStdString(db.get_metadata("source"));
        return info;
    } catch (const Xapian::Error &) {
        return std::nullopt; // unreadable: built again
    }
}

// Removes indexes of older catalogues or layouts and unfinished builds. Runs while holding the build lock.
void RemoveOthers(const QDir &folder, const QString &keep)
{
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != keep && (IsFingerprint(name) || name.startsWith(QLatin1String("building-"))))
            QDir(folder.filePath(name)).removeRecursively();
    }
}

// The catalogue's fingerprint, and its text when reading it was the way to know it.
struct Fingerprint {
    QString name;
    QByteArray text;
    QByteArray source;
};

std::optional<Fingerprint> Take(const QString &catalogueFile, QString *error)
{
    Fingerprint f;
    if (!catalogueFile.isEmpty()) {
        QFile file(catalogueFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1").arg(catalogueFile);
            return std::nullopt;
        }
        f.text = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("Cannot read %1").arg(catalogueFile);
            return std::nullopt;
        }
        f.name = FingerprintName("file\n" + f.text);
        f.source = "the file " + QFile::encodeName(catalogueFile);
        return f;
    }
    // The machine's by its package lists (cheap to look at), or by its content where those are not found.
    const QByteArray lists = MachineListsFingerprint();
    if (lists.isEmpty()) {
        f.text = MachineCatalogue();
        f.name = FingerprintName("catalogue\n" + f.text);
    } else {
        f.name = FingerprintName(lists);
    }
    return f;
}
} // namespace

QString CatalogueFolder(const QString &root, const QString &catalogueFile)
{
    if (catalogueFile.isEmpty())
        return QDir(root).filePath(QStringLiteral("machine"));
    const QByteArray where = QFile::encodeName(QFileInfo(catalogueFile).absoluteFilePath());
    return QDir(root).filePath(QStringLiteral("file-")
                               + QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(16)));
}

QString CurrentFingerprint(const QString &catalogueFile, QString *error)
{
    const std::optional<Fingerprint> f = Take(catalogueFile, error);
    return f ? f->name : QString();
}

std::optional<IndexInfo> FindIndex(const QString &root, const QString &catalogueFile, QString *error)
{
    const std::optional<Fingerprint> f = Take(catalogueFile, error);
    return f ? OpenExisting(QDir(CatalogueFolder(root, catalogueFile)).filePath(f->name)) : std::nullopt;
}

std::optional<IndexInfo> NewestIndex(const QString &root, const QString &catalogueFile)
{
    const QDir folder(CatalogueFolder(root, catalogueFile));
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time)) {
        if (IsFingerprint(entry.fileName())) {
            if (auto found = OpenExisting(entry.filePath()))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<IndexInfo> EnsureIndex(const QString &rootPath, const QString &catalogueFile,
                                     const std::function<void(const QByteArray &)> &say, QString *error,
                                     const std::atomic<bool> *cancel)
{
    QDir folder(CatalogueFolder(rootPath, catalogueFile));
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("Cannot make the index folder %1").arg(folder.path());
        return std::nullopt;
    }
    std::optional<Fingerprint> f = Take(catalogueFile, error);
    if (!f)
        return std::nullopt;
    RemoveOthers(QDir(rootPath), QString()); // indexes laid out before each catalogue had a folder of its own
    const QString path = folder.filePath(f->name);
    if (auto found = OpenExisting(path))
        return found;

    // One process builds; one that starts meanwhile waits here and then finds the index built.
    QLockFile lock(folder.filePath(QStringLiteral("build.lock")));
    lock.setStaleLockTime(0); // a build takes as long as it takes; only a lock whose process died is stale
    if (!lock.lock()) {
        *error = QStringLiteral("Cannot lock %1").arg(lock.fileName());
        return std::nullopt;
    }
    if (auto found = OpenExisting(path))
        return found;
    QByteArray source = f->source;
    if (catalogueFile.isEmpty()) {
        if (f->text.isEmpty()) {
            say("Reading the package catalogue (apt-cache dumpavail)...");
            say(IndexProgressLine(0)); // the machine's catalogue is a large one: the first of its progress lines
            f->text = MachineCatalogue();
        }
        source = "the package catalogue (apt-cache dumpavail)";
    }
    QList<Package> packages = ParseCatalogue(f->text);
    f->text.clear();
    if (catalogueFile.isEmpty() && packages.size() < 10) {
        packages = ParseCatalogue(SampleCatalogue());
        source = "the bundled sample";
    }
    say("Indexing " + QByteArray::number(packages.size()) + " packages from " + source + " into "
        + QFile::encodeName(path) + " (once: later starts reuse it)...");
    const QString building = folder.filePath(QStringLiteral("building-%1").arg(QCoreApplication::applicationPid()));
    // A small catalogue is indexed in a blink; a large one (the machine's) says how far it got.
    std::function<void(int)> progress;
    if (packages.size() >= kProgressFrom)
        progress = [&say](int percent) { say(IndexProgressLine(percent)); };
    try {
        BuildIndex(std::move(packages), building, source, cancel, progress);
    } catch (const Xapian::Error &e) {
        QDir(building).removeRecursively();
        QDir(building + QStringLiteral(".compact")).removeRecursively();
        *error = QStringLiteral("Cannot build the index in %1: %2").arg(building, QString::fromStdString(e.get_description()));
        return std::nullopt;
    }
    if (!folder.rename(QFileInfo(building).fileName(), f->name)) {
        QDir(building).removeRecursively();
        *error = QStringLiteral("Cannot move the index into %1").arg(path);
        return std::nullopt;
    }
    // An index that still answers elsewhere keeps its open files until it is let go.
    RemoveOthers(folder, f->name);
    auto built = OpenExisting(path);
    if (!built) {
        *error = QStringLiteral("Cannot open the index just built in %1").arg(path);
        return std::nullopt;
    }
    built->built = true;
    return built;
}
