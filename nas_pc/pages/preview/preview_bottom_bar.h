#pragma once

// The viewer's bottom row of actions, and the more menu of the rest.
#include "nas_core/utils/file_action.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

class PreviewBottomActionBarWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMoreTag = QStringLiteral("moreDialog");

    PreviewBottomActionBarWidget(bool fromFileList, std::function<void(const FileAction &)> onAction,
                                 QWidget *parent = nullptr);

    void setActions(std::vector<FileAction> actions, bool isShowRemove);
    const std::vector<FileAction> &actions() const { return m_actions; }
    // Opens the more menu over the bar's right end.
    void showMoreDialog();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    bool m_fromFileList;
    bool m_isShowRemove = true;
    std::function<void(const FileAction &)> m_onAction;
    std::vector<FileAction> m_actions;
    QHBoxLayout *m_row;
};
