/*
 * Turns the text of a Debian package catalogue into Package records and works out how they relate.
 * MachineCatalogue or SampleCatalogue supplies the text, and ParseCatalogue reads it in one pass.
 * CountReverseDepends and FindExtensions need the whole list, so they run after parsing, in either
 * order.
 */
#include "Catalogue.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

namespace {
// Closes a record. The reset happens even when the record is dropped, so no field leaks into the
// next stanza, and several blank lines in a row add nothing.
void Finish(Package &p, QList<Package> &out, QSet<QByteArray> &seen)
{
    if (!p.name.isEmpty() && !seen.contains(p.name)) {
        seen.insert(p.name);
        out << p;
    }
    p = Package();
}

// Versions in "Provides: a (= 1), b" are no part of the names.
QByteArray WithoutVersions(const QByteArray &list)
{
    QByteArray out;
    int depth = 0;
    for (const char c : list) {
        // A stray ')' leaves the depth at 0, so the text after it is kept. "a (= 1), b" comes out
        // as "a , b", which the last line tidies to "a, b".
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        if (depth == 0 && c != ')')
            out += c;
    }
    return out.simplified().replace(" ,", ",");
}

constexpr qsizetype kMaxLongDescription = 4096;

// "a (>= 1), b:any | c" is a, b and c.
void AddDependencies(const QByteArray &list, QList<QByteArray> &names)
{
    for (QByteArray name : WithoutVersions(list).replace('|', ',').split(',')) {
        name = name.trimmed();
        const qsizetype colon = name.indexOf(':');
        if (colon >= 0)
            name.truncate(colon);
        const qsizetype bracket = name.indexOf('['); // architecture restrictions
        if (bracket >= 0)
            name = name.left(bracket).trimmed();
        // The list gathers Depends, Pre-Depends and Recommends together, so a name found in two of
        // them is still kept once.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
}
} // namespace

QList<Package> ParseCatalogue(const QByteArray &text)
{
    QList<Package> packages;
    QSet<QByteArray> seen;
    Package current;
    QByteArray *continued = nullptr; // the field that continuation lines extend
    qsizetype start = 0;
    // Text that ends in a newline gives one last empty line here, which closes the final record.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start);
        start = end + 1;
        if (line.trimmed().isEmpty()) {
            Finish(current, packages, seen);
            continued = nullptr;
            if (end >= text.size())
                break;
            continue;
        }
        if (line.startsWith(' ') || line.startsWith('\t')) {
            const QByteArray more = line.trimmed();
            // A lone "." marks an empty line in the format and is skipped. With 4000 bytes held,
            // at most 96 of the next line are added.
            if (continued && more != "." && continued->size() < kMaxLongDescription)
                *continued += (continued->isEmpty() ? "" : " ") + more.left(kMaxLongDescription - continued->size());
            continue;
        }
        // Cleared before the field is known, so continuation lines of fields not collected here
        // are dropped.
        continued = nullptr;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray field = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (field == "Package") {
            current.name = value;
        } else if (field == "Homepage") {
            current.homepage = value;
        } else if (field == "Maintainer") {
            current.maintainer = value;
        } else if (field == "Description") {
            current.shortDescription = value;
            // The pointer stays valid across records because Finish resets current in place.
            continued = &current.longDescription;
        } else if (field == "Section") {
            current.section = value;
        } else if (field == "Tag") {
            current.tags = value;
            continued = &current.tags;
        } else if (field == "Provides") {
            current.provides = WithoutVersions(value);
        } else if (field == "Depends" || field == "Pre-Depends" || field == "Recommends") {
            AddDependencies(value, current.depends);
        }
    }
    // Needed when the last line has no newline; otherwise current is already empty and this does
    // nothing.
    Finish(current, packages, seen);
    return packages;
}

void CountReverseDepends(QList<Package> &packages)
{
    QHash<QByteArray, int> count;
    // Since depends holds a name once, a package adds at most one to each count. Names that are
    // merely provided earn their provider nothing.
    for (const Package &p : packages)
        for (const QByteArray &name : p.depends)
            ++count[name];
    for (Package &p : packages)
        p.reverseDepends = count.value(p.name);
}

void FindExtensions(QList<Package> &packages)
{
    // Every name a package answers to, its own and what it provides, to the packages that answer to it.
    QHash<QByteArray, QList<QByteArray>> answering;
    for (const Package &p : packages) {
        answering[p.name] << p.name;
        for (const QByteArray &provided : p.provides.split(',')) {
            if (!provided.trimmed().isEmpty())
                answering[provided.trimmed()] << p.name;
        }
    }
    for (Package &p : packages) {
        for (const QByteArray &needed : p.depends) {
            for (const QByteArray &owner : answering.value(needed)) {
                // The hyphen matters: "gitk" does not extend "git", while "git-gui" does if it
                // depends on it.
                if (owner != p.name && p.name.startsWith(owner + '-'))
                    p.extendsAnother = true;
            }
        }
    }
}

QByteArray MachineCatalogue()
{
    QProcess apt;
    apt.start(QStringLiteral("apt-cache"), {QStringLiteral("dumpavail")});
    // Blocks the caller for up to two minutes. A failed start, a timeout, a crash or a non-zero
    // exit all end in the empty result, never in partial output.
    if (apt.waitForFinished(120000) && apt.exitStatus() == QProcess::NormalExit && apt.exitCode() == 0)
        return apt.readAllStandardOutput();
    return {};
}

QByteArray SampleCatalogue()
{
    Q_INIT_RESOURCE(engine_service); // the sample lives in a static library's resources
    QFile sample(QStringLiteral(":/sample-catalogue.txt"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    return sample.readAll();
}
