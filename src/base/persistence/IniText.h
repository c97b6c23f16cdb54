#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The lines of the settings file, read and written the way the platform's settings store (QSettings' INI
// format) reads and writes them, so that either can read what the other wrote.
namespace IniText {
// Whether a "[Section]" line names `section` (trimmed, %XX decoded, without regard to case); nothing when the
// line is no section header.
std::optional<bool> SectionIs(QByteArrayView line, const QString &section);

struct Entry {
    QString key;      // trimmed, %XX decoded
    QByteArray value; // the raw text after "=", line end excluded
};
// The key and raw value of a "key=value" line; nothing for a comment, a blank line or a line without "=".
std::optional<Entry> EntryOf(QByteArrayView line);

// A raw value as text: quoted parts and backslash escapes resolved, an unquoted ";" starts a comment, an
// unquoted "," makes a list, which reads as empty text, as the platform's store reads it.
QString ValueText(const QByteArray &raw);
// The text as a raw value: quoted when it holds ";", "," or "=" or begins or ends with a blank; "\", """ and
// control characters escaped; a leading "@" doubled.
QByteArray RawValue(const QString &text);
} // namespace IniText
