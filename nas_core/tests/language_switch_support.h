#pragma once

// Whether an open page follows a language switch: a few of its visible texts
// are read in English, in Chinese and in English again.
#include "nas_i18n/locale_runtime.h"
#include "runtime_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

inline void setFileManagerLanguage(const QString &tag)
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(tag);
}

// The texts of the labels and buttons on screen under `page`, rich texts as
// plain ones without their zero-width spaces.
inline QStringList shownTexts(const QWidget *page)
{
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(page))
            continue;
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        texts.append(rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText().remove(QChar(0x200B))
                          : label->text());
    }
    for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(page))
            texts.append(button->text());
    }
    return texts;
}

// `page`, open in English, shows each of `texts` read in the language of the
// moment, after a switch to Chinese and one back; each differs in Chinese,
// and its English text is no longer shown there.
// What a page makes again at a switch is shown once the queued work is done.
inline void expectFollowsLanguageSwitch(const QWidget *page, const std::vector<std::function<QString()>> &texts)
{
    setFileManagerLanguage(QStringLiteral("en"));
    QStringList english;
    for (const auto &text : texts)
        english.append(text());
    for (const QString &tag : {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("en")}) {
        setFileManagerLanguage(tag);
        drainEvents();
        const QStringList shown = shownTexts(page);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QString text = texts[i]();
            EXPECT_TRUE(shown.contains(text)) << tag.toStdString() << ": \"" << text.toStdString() << "\" is not shown";
            EXPECT_EQ(text == english[qsizetype(i)], tag == u"en") << "\"" << text.toStdString() << "\"";
            if (tag != u"en") {
                EXPECT_FALSE(shown.contains(english[qsizetype(i)])) << "\"" << english[qsizetype(i)].toStdString()
                                                                     << "\" is still shown";
            }
        }
    }
}
