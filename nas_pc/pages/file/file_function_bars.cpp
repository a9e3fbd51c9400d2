/*
 * Builds the row of buttons for a folder's selection and carries out what they do.
 * newFunctionWidget picks the buttons from the folder's flags and the number selected at that
 * moment, so a bar must be built anew when the selection changes. A button press goes through a
 * guarded pointer to a function in FileBarActions, which starts a coroutine and returns at once.
 * Move, copy and remove take the selected paths when pressed and clear the selection once the
 * operation has returned.
 */
#include "nas_pc/pages/file/file_function_bars.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_more_button.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_state.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

using nas_file_manager::i18n::t;

// The button starts without text; the bound setter supplies it, so the label is not fixed at
// construction.
MyButton *newBarButton(const QString &icon, std::function<QString()> label, std::function<void()> onPressed)
{
    MyButton::Style style = MyButton::filled(14);
    style.width = 100;
    style.height = 45;
    auto *button = new MyButton(QString(), std::move(onPressed), style);
    button->setIcon(assetIcon(icon, Qt::white));
    button->setIconSize(QSize(16, 16));
    bindTexts(button, [button, label] { button->setText(label()); });
    return button;
}

QWidget *newBar(const QList<QWidget *> &buttons)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("fileSelectionBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    for (QWidget *button : buttons)
        row->addWidget(button);
    // Has to follow the loop, since it only reaches buttons already in the row.
    keepWholeLabels(row);
    return bar;
}

// Gives the first match in list order, or null when none of the selected paths is among the loaded
// entries. The pointer refers into the list, so it must be used before the list changes.
const SdkFileItem *firstSelectedLoaded(const FileState &state)
{
    const QStringList &selected = state.selection.value();
    for (const SdkFileItem &item : state.dataList.items()) {
        if (selected.contains(item.absolutePath()))
            return &item;
    }
    return nullptr;
}

bool oneSelected(const FileState &state)
{
    return state.selection.value().size() == 1;
}

} // namespace

void keepWholeLabels(QLayout *row)
{
    for (int i = 0; i < row->count(); ++i) {
        // Spacers and nested layouts have no widget and are passed over.
        if (QWidget *button = row->itemAt(i)->widget())
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

SelectAllScope selectionScope(const FileState &state)
{
    // The values are taken together when the operation starts, so later ticking does not alter its
    // scope.
    return {state.isAllSelect.value(), state.excludeFileName.value(), state.path};
}

namespace FileBarActions {

void download(FileState &state)
{
    if (state.selection.value().isEmpty())
        return;
    [](QPointer<FileState> state) -> QCoro::Task<> {
        // A QCoro task starts running at once, so the state is still alive here; after this wait
        // only the items are used, not the state.
        const auto items = co_await selectionDownloadItems(*state);
        // No list means that loading was given up, and an empty one that no selected entry is
        // loaded; neither should open the folder picker.
        if (items && !items->isEmpty())
            co_await downloadBatch(*items);
    }(&state);
}

void move(FileState &state)
{
    if (state.selection.value().isEmpty())
        return;
    // Paths and options are parameters, so the coroutine owns copies that survive the folder view.
    [](QStringList paths, FileMoveOptions options, QPointer<FileState> state) -> QCoro::Task<> {
        co_await fileMove(paths, options);
        // The folder may have been closed during the move, and then there is no selection left to
        // clear.
        if (!state)
            co_return;
        state->selection.set({});
        state->resetExclude();
    }(state.selection.value(), {.scope = selectionScope(state)}, &state);
}

void copy(FileState &state)
{
    if (state.selection.value().isEmpty())
        return;
    // Same order as in move(): finish the operation, check the folder, then clear the selection
    // and the unticked names.
    [](QStringList paths, FileCopyOptions options, QPointer<FileState> state) -> QCoro::Task<> {
        co_await fileCopy(paths, options);
        if (!state)
            co_return;
        state->selection.set({});
        state->resetExclude();
    }(state.selection.value(), {.scope = selectionScope(state)}, &state);
}

void remove(FileState &state)
{
    if (state.selection.value().isEmpty())
        return;
    [](QStringList paths, FileRemoveOptions options, QPointer<FileState> state) -> QCoro::Task<> {
        co_await fileRemove(paths, options);
        // USB folders pass their own confirmation text.
        if (state)
            state->selection.set({});
    }(state.selection.value(), {.needConfirm = true, .dialogContent = state.isUsb ? t().common().fileDeletion() : QString()},
      &state);
}

void details(FileState &state)
{
    // With several entries selected, the first in list order is the one shown.
    if (const SdkFileItem *item = firstSelectedLoaded(state))
        FileDetailWidget::show(*item);
}

} // namespace FileBarActions

QWidget *newFunctionWidget(FileState &state)
{
    const QPointer<FileState> folder = &state;
    // Wraps an action so that a press on a button that outlives its folder does nothing instead of
    // reaching a destroyed state.
    const auto act = [folder](void (*action)(FileState &)) {
        return [folder, action] {
            if (folder)
                action(*folder);
        };
    };
    const auto downloadButton = [&] {
        return newBarButton(QStringLiteral("download/icon_aria2_drawer_download"), [] { return t().common().download(); },
                            act(FileBarActions::download));
    };
    const auto detailsButton = [&] {
        return newBarButton(QStringLiteral("photo/photo_d_info"), [] { return t().common().details(); },
                            act(FileBarActions::details));
    };
    QList<QWidget *> buttons;
    // The USB flag is tested first, so it decides the bar even if the capture flag is set too.
    if (state.isUsb) {
        buttons << downloadButton()
                << newBarButton(QStringLiteral("dialog/icon_dialog_copy"), [] { return t().common().copy(); },
                                act(FileBarActions::copy));
        if (oneSelected(state))
            buttons << detailsButton();
    } else if (state.hasCorvelM3u8File) {
        // Below /m3u8 no delete button is added, so two selected entries there give an empty bar,
        // and a single one gives details alone.
        if (!state.path.startsWith(u"/m3u8"))
            buttons << newBarButton(QStringLiteral("photo/photo_d_del"), [] { return t().common().delete_(); },
                                    act(FileBarActions::remove));
        if (oneSelected(state))
            buttons << detailsButton();
    } else {
        buttons << downloadButton()
                << newBarButton(QStringLiteral("dialog/icon_dialog_move"), [] { return t().common().move(); },
                                act(FileBarActions::move))
                << new FileMoreButton(state);
    }
    return newBar(buttons);
}
