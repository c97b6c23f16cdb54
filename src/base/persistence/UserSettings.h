#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The settings file, Trawlix/Trawlix.conf in the user's config folder: a file the user may edit by hand, of any
// size. It is read in pieces, and `pace` (when given) is called between two pieces so that the caller can keep
// its window live. Names of sections and keys are matched without regard to case.
namespace UserSettings {
using Values = QList<QPair<QString, QString>>; // key, text

QString Path();

// The entries of one section, keys as spelt in the file; a key that stands twice has its last value. Empty
// when the file is missing or cannot be read (or is not a plain file).
Values ReadSection(const QString &section, const std::function<void()> &pace = {});

// Sets `values` in `section` and changes nothing else: each line of such a key in that section gets the new value
// (its key's spelling kept), a missing key is added at the end of the section, a missing section at the end of the
// file; every other byte stays as it was. The new file is written beside the old one and takes its place only when
// whole, under the same lock the platform's store takes, so that two windows saving at once leave one whole set.
// False, with the reason in `failure`, when the file was left as it was.
bool WriteSection(const QString &section, const Values &values, const std::function<void()> &pace = {},
                  QString *failure = nullptr);
} // namespace UserSettings
