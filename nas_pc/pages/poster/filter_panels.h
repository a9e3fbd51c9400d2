#pragma once

// The panels that slide over the left side of the tag list to switch what it
// lists: the content-type panel (All, Movies, TV, every genre, Not matched)
// and the picture-quality panel. A choice loads the first page of the new
// selection and hands it to the page, which pages on from there. A tag's
// load goes on after its panel has closed; the page takes it when it ends.
#include "nas_pc/pages/poster/film_list_pager.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class FilterEntry;
class PosterWallSdk;
class QScrollArea;
class TagItemWidget;

// The focus codes of the fixed entries; a genre's code is its position.
namespace FocusCode {
inline constexpr int all = -1;
inline constexpr int movies = -2;
inline constexpr int tvShows = -3;
inline constexpr int notMatched = -4;
} // namespace FocusCode

class DialogTagListWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("tagList");
    static constexpr int kWidth = 260;
    // (content type, tag name, title, total, films of the first page)
    using Choice = std::function<void(int, QString, QString, qint64, std::vector<SdkFilmsDetailList>)>;

    DialogTagListWidget(PosterWallSdk &sdk, int focusIndex, Choice onChoice, QWidget *parent = nullptr);
    // Opens the panel over the window of `page`.
    static void open(QWidget *page, PosterWallSdk &sdk, int focusIndex, Choice onChoice);

    // The first page of a content type (0 all, 1 movies, 2 TV, 3 not
    // matched) or of a tag by name, with quality marks; empty when it failed.
    static QCoro::Task<FilmListPage> getAllList(int contentType, QString tagName);

    const std::vector<FilterEntry *> &fixedEntries() const { return m_fixed; }
    const std::vector<TagItemWidget *> &tags() const { return m_tags; }
    // Where the list scrolls to when the panel opens; 0 for no scroll.
    int openingScroll() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FilterEntry *addFixed(int code, int contentType, std::function<QString()> text);
    void highlightOnly(FilterEntry *entry);
    void focusOnOpen();

    PosterWallSdk &m_sdk;
    int m_focusIndex;
    Choice m_onChoice;
    QScrollArea *m_scroll = nullptr;
    std::vector<FilterEntry *> m_fixed;
    std::vector<TagItemWidget *> m_tags;
    bool m_opened = false;
};

class DialogImageQualityWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("dialogImageQuality");
    static constexpr int kWidth = 401;
    // (content type, tag name, total, films of the first page)
    using Choice = std::function<void(int, QString, qint64, std::vector<SdkFilmsDetailList>)>;

    DialogImageQualityWidget(PosterWallSdk &sdk, int focusIndex, Choice onChoice, QWidget *parent = nullptr);
    static void open(QWidget *page, PosterWallSdk &sdk, int focusIndex, Choice onChoice);

    // The first page of a quality tag, as the device lists it (without quality marks).
    static QCoro::Task<FilmListPage> getAllList(int contentType, QString tagName);

    const std::vector<TagItemWidget *> &tags() const { return m_tags; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    PosterWallSdk &m_sdk;
    int m_focusIndex;
    std::vector<TagItemWidget *> m_tags;
    bool m_opened = false;
};
