#pragma once

#include "nas_core/observable/observable.h"
#include "nas_core/widget/my_button.h"

// The outlined "Refresh" button of the list pages; filled blue under the pointer.
class RefreshButtonWidget : public MyButton
{
    Q_OBJECT

public:
    explicit RefreshButtonWidget(std::function<void()> onRefresh, QWidget *parent = nullptr);

    const Observable<bool> &hover() const { return m_hover; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void keepLabelWhole();

    Observable<bool> m_hover{false};
};
