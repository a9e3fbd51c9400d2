/*
 * Carries a screenshot program from start to exit code: the constructor sets up the application
 * and the folder, forEachLanguage switches the strings and renders, and shoot writes files named
 * after the current language. One failed write or one call of fail() makes finish() return 1.
 */
#include "nas_core/tools/shot_program.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/tools/screenshot_support.h"

#include <QDir>

#include <iostream>

namespace {

// Runs before the application is made, which reads the platform.
int &offscreenUnlessChosen(int &argc)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

} // namespace

// m_app is made before m_folder, so QApplication has already taken its own options out of argv and
// the folder is the first argument left.
ShotProgram::ShotProgram(int &argc, char **argv, Cards cards)
    : m_app(offscreenUnlessChosen(argc), argv)
    , m_folder(shotFolder(argc, argv))
{
    AppTheme::apply(m_app, cards == Cards::systemMode && AppTheme::systemPrefersDark());
}

void ShotProgram::forEachLanguage(const std::function<void(const QString &)> &render,
                                  nas::i18n::StringModule module)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        setLanguage(language, module);
        render(language);
    }
}

void ShotProgram::setLanguage(const QString &language, nas::i18n::StringModule module)
{
    m_language = language;
    nas::i18n::LocaleRuntime::instance().settings(module).setLocaleRaw(language);
}

bool ShotProgram::shoot(QWidget &window, const QString &name)
{
    const bool written = saveShots(window, m_folder, name, m_language);
    record(written);
    return written;
}

// A later success does not undo an earlier failure.
void ShotProgram::record(bool written)
{
    m_written = m_written && written;
}

void ShotProgram::fail(const char *reason)
{
    std::cerr << reason << "\n";
    m_written = false;
}

int ShotProgram::finish() const
{
    std::cout << "screenshots in " << QDir(m_folder).absolutePath().toStdString() << "\n";
    return m_written ? 0 : 1;
}
