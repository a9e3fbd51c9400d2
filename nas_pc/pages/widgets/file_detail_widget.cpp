/*
 * Builds a card of fact cells for a device entry, with placeholders for the times, and then fills
 * in the device's answer. The constructor creates the cells, binds showFacts to the language texts
 * and to three observables, and starts load last. load asks NasFS::fileInfo and writes the answer
 * into createTime, modifyTime and size, whose changed signals refresh the cells through showFacts.
 * For a shared entry load also rewrites m_entry and hands it to the caller's callback, first with
 * placeholders and then with the outcome.
 */
#include "nas_pc/pages/widgets/file_detail_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/widgets/file_detail_item.h"
#include "nas_pc/pages/widgets/file_dialog_images.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"
#include "nas_sdk/api/fs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// The device answers 1970-01-01 for files whose creation time it does not know.
bool isUnknownDeviceTime(const QString &time)
{
    return time.startsWith(QStringLiteral("1970-01-01"));
}

} // namespace

// Whether the entry is shared is read from the parameter, because m_entry is a plain SdkFileItem
// copy that has lost the derived type. m_picture reads m_shared, so m_shared has to stay declared
// before it.
FileDetailWidget::FileDetailWidget(const SdkFileItem &entry, QWidget *parent, EntryChanged entryChanged)
    : QFrame(parent)
    , m_entry(entry)
    , m_name(entry.fileName())
    , m_shared(dynamic_cast<const SdkShareListItem *>(&entry) != nullptr)
    , m_picture(!m_shared && entry.fileType() != FileTypes::unknown)
    , m_entryChanged(std::move(entryChanged))
{
    loadFileDialogImages();
    setObjectName(QStringLiteral("fileDetail"));
    setFixedWidth(520);
    setStyleSheet(QStringLiteral("#fileDetail{background:palette(base);border-radius:12px;}"
                                 "#fileDetailFacts{border:1px solid palette(mid);border-radius:8px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    auto *title = plainLabel(m_name, this);
    title->setWordWrap(true);
    getBlackStyle(16, 500).applyTo(title);
    header->addWidget(title, 1);
    header->addWidget(newCloseIcon(this, 20, [] { closeFileDialog(kTag); }, palette().color(QPalette::Dark)),
                      0, Qt::AlignTop);
    column->addLayout(header);

    auto *facts = new QFrame(this);
    facts->setObjectName(QStringLiteral("fileDetailFacts"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setSpacing(10);
    column->addWidget(facts);

    const QStringList icons{QStringLiteral("file/icon_file_create_ts"), QStringLiteral("file/icon_file_modify_time"),
                            QStringLiteral("file/icon_file_location"), QStringLiteral("file/icon_file_size"),
                            QStringLiteral("file/icon_file_address"), QStringLiteral("file/icon_file_pic_device"),
                            QStringLiteral("file/icon_file_pic_size")};
    const bool resolution = m_picture && entry.isFile();
    // A file of a known type gets 7 cells, a folder of such a type 6, anything else 4. They fill
    // two columns row by row: index 3 lands in row 1, column 1, and index 6 alone in row 3.
    // showFacts addresses the cells by these indexes, so `icons` must keep the same order.
    const int cells = resolution ? 7 : m_picture ? 6 : 4;
    for (int i = 0; i < cells; ++i) {
        auto *item = new FileDetailItem(icons[i], facts);
        grid->addWidget(item, i / 2, i % 2);
        m_items.append(item);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Both times need their placeholder before showFacts is bound, or the first fill would show
    // empty values.
    createTime.set(t().file().searching());
    modifyTime.set(t().file().searching());
    auto showFacts = [this, resolution] {
        const auto &common = t().common();
        m_items[0]->setTitle(common.creationTime());
        m_items[0]->setValue(createTime());
        m_items[1]->setTitle(common.modificationTime());
        m_items[1]->setValue(modifyTime());
        m_items[2]->setTitle(common.fileLocation());
        m_items[2]->setValue(m_entry.absolutePath(), m_entry.absolutePath());
        m_items[3]->setTitle(common.fileSize());
        m_items[3]->setValue(sizeText());
        if (!m_picture)
            return;
        m_items[4]->setTitle(common.shootingLocation());
        m_items[4]->setValue(m_entry.address().isEmpty() ? common.unknown() : m_entry.address());
        m_items[5]->setTitle(common.shootingTerminal());
        m_items[5]->setValue(ImageUtils::getTerminalName(m_entry.getString("meta")));
        if (!resolution)
            return;
        m_items[6]->setTitle(common.resolution());
        m_items[6]->setValue(m_entry.width() == -1
                                 ? common.unknown()
                                 : QStringLiteral("%1x%2").arg(m_entry.width()).arg(m_entry.height()));
    };
    bindTexts(this, showFacts);
    for (ObservableSignals *fact : std::initializer_list<ObservableSignals *>{&size, &createTime, &modifyTime})
        connect(fact, &ObservableSignals::changed, this, showFacts);
    load();
}

void FileDetailWidget::show(const SdkFileItem &entry, EntryChanged entryChanged)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new FileDetailWidget(entry, nullptr, std::move(entryChanged)), {.tag = kTag});
}

void FileDetailWidget::handBack()
{
    if (m_entryChanged)
        m_entryChanged(m_entry);
}

QSize FileDetailWidget::sizeHint() const
{
    return {minimumWidth(), QFrame::sizeHint().height()};
}

QString FileDetailWidget::sizeText() const
{
    // `size` is this class's observable and hides QWidget::size(). A folder at 0 reads as still
    // being calculated, while a file at 0 is shown with that size.
    if (size() < 1 && !m_entry.isFile())
        return t().common().beCalculating();
    return filesize(std::max<qint64>(size(), 0));
}

// The part before co_await runs inside the constructor, so for a shared entry the callback is
// first called before the dialog is on the window. `listed` and `ownCreateTime` are taken first,
// because the placeholders overwrite those fields in m_entry.
QCoro::Task<> FileDetailWidget::load()
{
    QPointer<FileDetailWidget> self(this);
    const QString ownCreateTime = m_entry.createTime();
    const bool shared = m_shared;
    const SdkFileItem listed = m_entry;
    if (shared) {
        // The shares list shows that the facts are being fetched. The entry
        // keeps its kind: a file shown as a folder could be opened as one.
        const std::string searching = t().file().searching().toStdString();
        for (const char *key : {"file_name", "create_time", "modify_time"})
            m_entry.set(key, searching);
        m_entry.set("file_size", 0);
        handBack();
    }
    const auto reply = co_await NasFS::fileInfo(m_entry.absolutePath(), m_entry.uname());
    // The dialog can be closed while the request is pending; after that no member may be touched.
    if (!self)
        co_return;
    const SdkSearchFileItem &info = reply.data();
    if (shared) {
        if (reply.status()) {
            for (const char *key : {"file_name", "create_time", "modify_time"})
                m_entry.set(key, info.getString(key).toStdString());
        } else {
            // No answer to show: the list gets its entry back as it was.
            m_entry = listed;
        }
        handBack();
    }
    // For an entry that is not shared, a device time of "1970-01-01 08:00:00" gives way to the
    // list's own, such as "2023-03-03 10:00:00". A shared entry shows the device's time as it is.
    // `size` is set last, so once it has changed both times are in place.
    createTime.set(!shared && isUnknownDeviceTime(info.createTime()) ? ownCreateTime : info.createTime());
    modifyTime.set(info.modifyTime());
    size.set(info.getInt("file_size"));
}
