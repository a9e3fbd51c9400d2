#pragma once

// The scrape-language page: the language the device scrapes film information
// in, Chinese or English, chosen from a drop-down box and written into the
// device's strategy; the box shows the language the feature switches hold.
#include "nas_core/observable/observable.h"

#include <QProperty>
#include <QWidget>
#include <qcoro/qcorotask.h>

class PosterWallSdk;
class QLabel;
class QPushButton;
class StrategyModel;

class PosterLanguagePage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMenuTag = QStringLiteral("posterLanguageMenu");
    static constexpr int kSelectorWidth = 450;

    explicit PosterLanguagePage(QWidget *parent = nullptr);

    // Writes `code` ("CN" or "EN") to the device, then reads the switches again.
    QCoro::Task<> handleSettingLanguage(QString code);

    QPushButton *selector() const { return m_selector; }
    QString selectorText() const;
    void openMenu();

    // Turns the selector's arrow: flipped by each opening and closing of the menu.
    Observable<bool> arrowDown{true};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString currentLanguage() const;
    void showLanguage();

    PosterWallSdk &m_sdk;
    StrategyModel *m_strategy;
    QPushButton *m_selector;
    QLabel *m_arrow;
    QPropertyNotifier m_languageWatch;
};
