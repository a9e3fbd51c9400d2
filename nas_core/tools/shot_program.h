#pragma once

// What every screenshot program starts with and ends on: the application on
// the offscreen platform (unless another is chosen) in the application's
// look, the folder the PNG files go to, the two languages the pages are
// rendered in, and whether every file was written.
#include "nas_i18n/locale_runtime.h"

#include <QApplication>
#include <QString>

#include <functional>

class QWidget;

class ShotProgram
{
public:
    // Whether the cards that follow the system's mode (toasts, loading) do so, or stay light.
    enum class Cards { light, systemMode };

    // The folder is the first argument, else "screenshots"; made when missing.
    ShotProgram(int &argc, char **argv, Cards cards = Cards::light);

    const QString &folder() const { return m_folder; }

    // Runs `render` in English, then in Simplified Chinese, after switching
    // the strings of `module` to each.
    void forEachLanguage(const std::function<void(const QString &language)> &render,
                         nas::i18n::StringModule module = nas::i18n::StringModule::fileManager);
    // Switches the strings of `module` to `language` again, after something
    // set them back (a rig that starts in English).
    void setLanguage(const QString &language,
                     nas::i18n::StringModule module = nas::i18n::StringModule::fileManager);

    // Writes `window` in the language being rendered at every shot size
    // (saveShots); a file not written fails the program.
    bool shoot(QWidget &window, const QString &name);
    // Counts the outcome of shots taken by other means.
    void record(bool written);
    // Says on stderr why a shot could not be set up, and fails the program.
    void fail(const char *reason);

    // Says where the files are; the exit code: 0 when every file was written.
    int finish() const;

private:
    QApplication m_app;
    QString m_folder;
    QString m_language;
    bool m_written = true;
};
