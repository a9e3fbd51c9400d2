#pragma once

#include <QString>

class DialogCard;

// The card of the sign-in dialogs: a title with a close icon that closes the
// dialog of `tag`, over a white rounded card of the given size.
DialogCard *newLoginDialogCard(int width, int height, const QString &title, const QString &tag);
