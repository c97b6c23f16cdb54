#pragma once

#include <QByteArray>

// A memory figure of this process from /proc/self/status ("VmRSS": resident now, "VmHWM": the peak since the
// last ResetPeak), in MiB; 0 where the system does not tell.
double StatusMiB(const QByteArray &field);
// Starts a new peak for "VmHWM".
void ResetPeak();
