/*
 * Opens a menu for the current selection and carries out the chosen entry. openMenu() takes a copy
 * of the selection, and the menu's callback closes the menu and hands that copy to run(). Delete
 * and copy are coroutines that can outlast both the button and the repository, so they hold
 * guarded pointers and test them again after waiting. Both reload the data before leaving the
 * selection mode.
 */
#include "nas_pc/pages/photo/photo_more_button.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/widget/common_file_action_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/widgets/photo_detail_widget.h"
#include "nas_pc/pages/photo/remote_repository.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

QStringList photoPaths(const QList<SdkPhotoRemote> &photos)
{
    QStringList paths;
    for (const SdkPhotoRemote &photo : photos)
        paths.append(photo.absolutePath());
    return paths;
}

} // namespace

PhotoMoreButton::PhotoMoreButton(RemoteRepository &repository, QWidget *parent)
    : PhotoActionButton(QStringLiteral("photoMoreButton"), QStringLiteral("photo/icon_photo_more_view"),
                        [] { return t().common().more(); }, 100, true, parent)
    , m_repository(repository)
{
    connect(this, &QPushButton::clicked, this, &PhotoMoreButton::openMenu);
}

std::vector<FileActionType> PhotoMoreButton::menuActions(qsizetype count)
{
    std::vector<FileActionType> types{FileActionType::deletePhoto, FileActionType::copyPhoto};
    // Details describe a single photo, so the entry is offered for exactly one.
    if (count == 1)
        types.push_back(FileActionType::detailPhoto);
    return types;
}

void PhotoMoreButton::openMenu()
{
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    // Fixed when the menu opens: the chosen action works on these entries even if the selection
    // changes while the menu is up.
    const QList<SdkPhotoRemote> selection = m_repository.getSelect();
    std::vector<FileAction> actions;
    for (const FileActionType type : menuActions(selection.size()))
        actions.push_back(UserActions::getFileAction(type));
    const QPointer<PhotoMoreButton> self(this);
    auto *menu = new CommonFileActionWidget(std::move(actions), [self, selection](const FileAction &action) {
        // The menu goes first, so that the confirmation of a delete does not appear beside it.
        if (DialogHost *dialogs = self ? DialogHost::of(self) : nullptr)
            dialogs->dismiss(kTag);
        // Tested again, as the button may be gone after the dismissal. The returned task is
        // dropped on purpose: a QCoro task starts at once and runs on without its handle.
        if (self)
            self->run(action.type, selection);
    }, 95);
    host->showAttached(this, menu, {.tag = kTag, .placement = AttachPlacement::belowCentre, .fadeAndSlide = true});
}

QCoro::Task<> PhotoMoreButton::run(FileActionType type, QList<SdkPhotoRemote> selection)
{
    QPointer<RemoteRepository> repository(&m_repository);
    switch (type) {
    case FileActionType::deletePhoto:
        // Everything the coroutine needs comes in as parameters, which are copied into its frame.
        // Captures would die with the temporary lambda at the first suspension.
        return [](QPointer<PhotoMoreButton> self, QPointer<RemoteRepository> repository,
                  QList<SdkPhotoRemote> selection) -> QCoro::Task<> {
            const std::optional<bool> confirmed =
                co_await DialogUtil::showCommonNormalDialog(t().common().reminder(), t().common().carefullyDelete());
            // An answer of no and no answer at all both stop here, with the selection mode left
            // on.
            if (confirmed != true || !repository)
                co_return;
            if (self)
                self->m_selectList = selection;
            if (!selection.isEmpty()) {
                // The user has just confirmed, so fileRemove() is told not to ask a second time.
                const FileRemoveOptions unasked{.needConfirm = false};
                co_await fileRemove(photoPaths(selection), unasked);
                // The repository may have been destroyed during the wait, so it is tested before
                // each use that follows one.
                if (!repository)
                    co_return;
                repository->reloadData();
            }
            // The user may have left the mode meanwhile: leave it, never enter it again.
            repository->leaveCreateAlbum();
        }(this, repository, std::move(selection));
    case FileActionType::copyPhoto:
        m_selectList = selection;
        return [](QPointer<RemoteRepository> repository, QList<SdkPhotoRemote> selection) -> QCoro::Task<> {
            if (!selection.isEmpty()) {
                const FileCopyOptions chosenLater;
                co_await fileCopy(photoPaths(selection), chosenLater);
                if (!repository)
                    co_return;
                repository->reloadData();
            }
            // With an empty selection nothing is copied or reloaded, but the mode is still left.
            if (repository)
                repository->leaveCreateAlbum();
        }(repository, std::move(selection));
    case FileActionType::detailPhoto:
        // first() needs a non-empty list. Showing details does not end the selection mode.
        if (!selection.isEmpty())
            PhotoDetailWidget::show(selection.first());
        break;
    default:
        break;
    }
    // A task that is already finished, so callers can await run() whatever the entry.
    return []() -> QCoro::Task<> { co_return; }();
}
