#pragma once

#include "nas_core/style/text_styles.h"

#include <QLabel>

#include <functional>

// A text of at most a few lines: when it is longer it ends in "..." and an
// inline link (the trailing control) that runs `onTrailingTap`.
class HideText : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kLayoutWidth = 590;

    // `trailingLabel` is read again at each language switch.
    HideText(const QString &text, const TextStyle &style, std::function<QString()> trailingLabel,
             std::function<void()> onTrailingTap, int maxLines = 3, QWidget *parent = nullptr);

    // The longest prefix of `text` that fits with "..." and the label in
    // `maxLines` lines at `width`; the whole text when it fits alone.
    static QString fittingPrefix(const QString &text, const QString &trailingLabel, const QFont &font, int width,
                                 int maxLines);
};
