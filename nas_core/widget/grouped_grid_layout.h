#pragma once

#include <QLayout>
#include <QList>

// The device cards of the device list. The photo timeline's grid of the same
// names lives in namespace photo.
namespace device_cards {

// The geometry of fixed-size tiles centred in as many columns as fit.
struct SliverGroupedGridLayout
{
    double leftInset = 0;
    int columnCount = 1;
    double tileWidth = 380;
    double columnGap = 50;
    double tileHeight = 340;
    double rowGap = 30;

    struct Geometry
    {
        double scrollOffset;
        double crossAxisOffset;
        double height;
        double width;
    };
    Geometry getGeometryForChildIndex(int index) const;
    double computeMaxScrollOffset(int childCount) const;
};

// Device cards 380 × 340, 50 apart in a row and 30 between rows.
struct SliverGridDelegateWithGrouped
{
    static constexpr double kTileWidth = 380;
    static constexpr double kTileHeight = 340;
    static constexpr double kColumnGap = 50;
    static constexpr double kRowGap = 30;

    double leftInset = 0; // kept from the last layout

    SliverGroupedGridLayout getLayout(double availableWidth);
};

// A layout that places its widgets as grouped grid tiles.
class GroupedTileLayout : public QLayout
{
public:
    explicit GroupedTileLayout(QWidget *parent = nullptr);
    ~GroupedTileLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> m_items;
    SliverGridDelegateWithGrouped m_delegate;
};

} // namespace device_cards
