#pragma once

// The films of one content type (all, movies, TV series, not matched), of
// one genre or of one picture quality, 48 to a page, with the sort button
// at the left edge that opens the filter panel of the page's kind to switch
// the selection in place. Opened without arguments, it goes back at once.
#include "nas_pc/pages/poster/film_grid_page.h"

#include <QVariant>

class QAbstractButton;

class TagsListPage : public FilmGridPage
{
    Q_OBJECT

public:
    explicit TagsListPage(const QVariant &arguments, QWidget *parent = nullptr);

    // The title by the controller's focus code: a fixed entry's name, else the tag name.
    QString getTagName() const;

    int tagType() const { return m_tagType; }
    QString tagName() const { return m_tagName; }
    int pageType() const { return m_pageType; }
    // Opens the filter panel of the page's kind.
    void openFilter();
    // A filter panel's choice: its first page, paged on from here.
    void applyChoice(int tagType, const QString &tagName, const QString &title, qint64 total,
                     std::vector<SdkFilmsDetailList> films);

    Observable<QString> title;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<std::optional<FilmListPage>> getAllList(int page);

    int m_tagType = -1;
    QString m_tagName;
    int m_pageType = 0;
    QAbstractButton *m_sort = nullptr;
};
