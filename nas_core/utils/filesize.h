#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A byte count as a short text: "1023 B", "1.00 KB", ... "PB" with two decimals.
QString filesize(qint64 size);
// The same for a size given as text; nothing (and a log line "Can not parse
// the size parameter: ...") when the text is not an integer.
std::optional<QString> filesize(QStringView size);

// The time a transfer still needs at `rate` bytes per second: "mm:ss" up to
// an hour, then whole hours ("1小时"), then whole days ("1天"); "" at rate 0.
// These texts do not follow the interface language.
QString timeLeft(qint64 amount, double rate);
