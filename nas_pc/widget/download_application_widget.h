#pragma once

#include "nas_core/observable/observable.h"

#include <QFrame>
#include <QUrl>

class LoadAssetImage;
class QLabel;

// The "App download" chip of the page header: a popup ("downloadApp") under
// it leads to the phone app's download page and, where the device offers it,
// to the browser-extension page. In a header crowded by its page's own
// actions the chip gives up its label (kept in its tooltip) before they do.
class DownloadApplicationWidget : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("downloadApp");

    explicit DownloadApplicationWidget(QWidget *parent = nullptr);

    const Observable<bool> &isOpen() const { return m_open; }
    void toggle();

    // The Chinese page when the device's country is exactly "ZH", else the international one.
    static QUrl appDownloadPage(const QString &country);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDownloadAppDialog();
    QWidget *newPopup();
    void showLabel();

    Observable<bool> m_open{false};
    LoadAssetImage *m_arrow;
    QLabel *m_text;
};
