/*
 * Fills the view of a folder without entries, choosing its content once, in the constructor, from
 * the path. A capture folder gets a line of text; any other gets three picture tiles built by
 * newEmptyTile. The upload tiles pass the path to FileSdk, while the creation tile waits for the
 * new folder's path and then opens it through the navigator around this widget.
 */
#include "nas_pc/pages/file/file_empty.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_sdk.h"

#include <qcoro/qcorofuture.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// The label is a function rather than a string, so that the text and the accessible name are read
// afresh whenever the bound setter runs.
QPushButton *newEmptyTile(const QString &picture, std::function<QString()> label, std::function<void()> onTap)
{
    auto *tile = new QPushButton;
    tile->setObjectName(QStringLiteral("fileEmptyTile"));
    tile->setFixedSize(146, 176);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(QStringLiteral("#fileEmptyTile{border:none;background:transparent;}"));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    auto *image = new LoadAssetImage(picture, 146, 176);
    // Picture and text lie on top of the button, so they must let the mouse through or the tile
    // would not receive the click.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(image);
    auto *text = new QLabel(image);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text is a child of the picture and covers its top 50 of 176 pixels, the full width
    // across.
    text->setGeometry(0, 0, 146, 50);
    text->setAlignment(Qt::AlignCenter);
    getBlackStyle(14, 500).applyTo(text);
    bindTexts(tile, [tile, text, label] {
        text->setText(label());
        tile->setAccessibleName(label());
    });
    QObject::connect(tile, &QPushButton::clicked, tile, std::move(onTap));
    return tile;
}

} // namespace

bool FileEmpty::isCaptureFolder(const QString &path)
{
    // Prefixes are compared, so folders below these count as well.
    return path.startsWith(u"/m3u8") || path.startsWith(u"/Camera_Record") || path.startsWith(u"/摄像头收录");
}

FileEmpty::FileEmpty(FileSdk &fileSdk, const QString &path, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileEmpty"));
    auto *column = new QVBoxLayout(this);
    // This stretch and its equal at the end centre the content vertically.
    column->addStretch(1);
    if (isCaptureFolder(path)) {
        auto *text = new QLabel;
        text->setAlignment(Qt::AlignCenter);
        getBlackStyle(16).applyTo(text);
        bindTexts(text, [text] { text->setText(t().lately().noDataAvailable()); });
        column->addWidget(text);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(30);
        row->addStretch(1);
        // The user may leave the folder while the creation dialog is open, so the widget is held
        // by a pointer that turns null with it.
        QPointer<QWidget> self(this);
        row->addWidget(newEmptyTile(QStringLiteral("file/bg_create_folder"), [] { return t().file().newFolder(); },
                                    [self, path] {
                                        // The coroutine takes its values as parameters, which are
                                        // copied into its frame; captures would live in the
                                        // temporary lambda, which is gone after the first
                                        // suspension.
                                        [](QPointer<QWidget> self, QString path) -> QCoro::Task<> {
                                            const auto created = co_await folderNew(path);
                                            if (!created || !self)
                                                co_return;
                                            if (FileNavigator *navigator = FileNavigator::of(self))
                                                navigator->push(*created);
                                        }(self, path);
                                    }));
        // The tiles keep a reference to fileSdk, so it must outlive this widget.
        row->addWidget(newEmptyTile(QStringLiteral("file/bg_upload_file"), [] { return t().file().uploadFile(); },
                                    [&fileSdk, path] { fileSdk.uploadFile(path); }));
        row->addWidget(newEmptyTile(QStringLiteral("file/bg_upload_folder"), [] { return t().file().uploadFolder(); },
                                    [&fileSdk, path] { fileSdk.uploadFolder(path); }));
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addStretch(1);
}
