/*
 * Builds a column of clickable entries and repaints them from callbacks. Each entry keeps
 * functions for its label and count instead of finished texts, and paintEntry() calls them again
 * after a tab change, a language switch or a signal from the entry's source. Position in
 * m_entries, position in the layout and the value of selectedTab are the same index, so entries
 * are only ever appended.
 */
#include "nas_pc/pages/download/download_side_tabs.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_i18n/locale_runtime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text and image colour of the selected entry, whose background is white; the other entries are
// drawn in white on the column's colour.
const QColor kDarkEntry(0x2B, 0x29, 0x29);
// Before the image: small enough for "Under download（4）" to stay on one line.
constexpr int kSideMargin = 8;

} // namespace

DownloadSideTabs::DownloadSideTabs(int topSpace, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("downloadSideTabs"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#downloadSideTabs{background:%1;}").arg(QColor(AppTheme::kPrimary).name()));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, topSpace, 0, 0);
    m_column->setSpacing(0);
    // This stretch stays the last item of the layout and keeps the entries together at the top.
    m_column->addStretch(1);
    selectedTab.bind(this, [this](int) {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            paintEntry(i);
    });
    bindTexts(this, [this] { followLanguage(); });
}

void DownloadSideTabs::addEntry(const QString &image, std::function<QString()> label, ObservableSignals &source,
                                std::function<qint64()> count)
{
    const std::size_t index = m_entries.size();
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("downloadSideTab"));
    button->setFixedHeight(kEntryHeight);
    button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(kSideMargin, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new LoadAssetImage(image, 18, 18, ImageFormat::png, Qt::white, button));
    // The label and its count are one text, shown whole: in the narrow
    // column of the English texts a long label puts the count on a second line.
    auto *text = new QLabel(button);
    text->setObjectName(QStringLiteral("downloadSideTabText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    // The image and the label would otherwise take the mouse events themselves; with this the
    // whole area belongs to the button.
    for (QWidget *child : button->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inserting at the entry's index puts it right before the stretch: the third entry goes to
    // position 2 and pushes the stretch to 3.
    m_column->insertWidget(int(index), button);
    m_entries.push_back({button, image, std::move(label), std::move(count)});
    // The selection is set before tabChosen goes out, so a receiver already reads the new index.
    // Setting selectedTab from code repaints the entries but emits no tabChosen.
    connect(button, &QPushButton::clicked, this, [this, index] {
        selectedTab.set(int(index));
        emit tabChosen(int(index));
    });
    connect(&source, &ObservableSignals::changed, button, [this, index] { paintEntry(index); });
    paintEntry(index);
}

void DownloadSideTabs::paintEntry(std::size_t index)
{
    const Entry &entry = m_entries[index];
    const bool selected = int(index) == selectedTab.value();
    const QColor ink = selected ? kDarkEntry : QColor(Qt::white);
    entry.button->setStyleSheet(selected ? QStringLiteral("#downloadSideTab{border:none;background:white;}")
                                         : QStringLiteral("#downloadSideTab{border:none;background:transparent;}"));
    // These lookups rely on addEntry() giving each button exactly one image and one label with
    // this object name.
    entry.button->findChild<LoadAssetImage *>()->setTint(ink);
    auto *text = entry.button->findChild<QLabel *>(QStringLiteral("downloadSideTabText"));
    TextStyle{ink, 15}.applyTo(text);
    text->setText(entry.label() + QStringLiteral("（%1）").arg(entry.count()));
    entry.button->setAccessibleName(text->text());
}

void DownloadSideTabs::followLanguage()
{
    const bool chinese = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::zhCn;
    setFixedWidth(chinese ? 155 : 200);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        paintEntry(i);
}
