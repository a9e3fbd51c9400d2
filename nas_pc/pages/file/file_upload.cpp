/*
 * Shows a fixed-size upload button whose popup offers files or a folder; the choice closes the
 * popup first and then hands the destination path to FileSdk.
 */
#include "nas_pc/pages/file/file_upload.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_popup_card.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <QPointer>

namespace {

using nas_file_manager::i18n::t;

MyButton::Style uploadStyle()
{
    MyButton::Style style = MyButton::filled(14);
    style.width = 100;
    style.height = 45;
    return style;
}

} // namespace

FileUpload::FileUpload(FileSdk &fileSdk, QString path, QWidget *parent)
    : MyButton(QString(), {}, uploadStyle(), parent)
    , m_fileSdk(fileSdk)
    , m_path(std::move(path))
{
    setObjectName(QStringLiteral("fileUpload"));
    setOnPressed([this] { openPopup(); });
    setIcon(assetIcon(QStringLiteral("file/icon_upload")));
    setIconSize(QSize(15, 15));
    bindTexts(this, [this] { setText(t().common().upload()); });
}

void FileUpload::openPopup()
{
    // The card is at least 130 wide, so the button's own width of 100 does not narrow it.
    auto *card = new FilePopupCard(std::max(width(), 130));
    // The entries hold copies and a guarded pointer rather than `this`, so they do not depend on
    // the button still existing; the FileSdk must outlive them.
    FileSdk *sdk = &m_fileSdk;
    const QString path = m_path;
    const QPointer<FileUpload> self(this);
    // The popup is closed before the system's picker opens over the window.
    card->addEntry(t().file().uploadFile(), [self, sdk, path] {
        closeFilePopup(self, kTag, [sdk, path] { sdk->uploadFile(path); });
    });
    card->addEntry(t().file().uploadFolder(), [self, sdk, path] {
        closeFilePopup(self, kTag, [sdk, path] { sdk->uploadFolder(path); });
    });
    showFilePopup(this, card, kTag);
}
