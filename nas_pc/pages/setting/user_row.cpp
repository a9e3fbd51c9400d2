/*
 * Builds one row for a user and fills its translated texts through a bindTexts callback. The name,
 * note and usage come from the row's own copy of the member, not from the repository, so a later
 * change there needs a new row. The removal and remark dialogs are handed the repository together
 * with that copy. A status change is reported only through the callback given to the constructor.
 */
#include "nas_pc/pages/setting/user_row.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/image/avatar_image.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/filesize.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/setting/cancel_account_dialog.h"
#include "nas_pc/pages/setting/disable_period.h"
#include "nas_pc/pages/setting/remark_dialog.h"
#include "nas_pc/pages/setting/status_widget.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Kept as qint64 so that the usage in bytes is computed in 64 bits: 4096 MB gives 4294967296, more
// than a 32-bit int holds.
constexpr qint64 kBytesPerMegabyte = 1024 * 1024;

} // namespace

// `onStatusChanged` is called without a check for emptiness, so it must hold a callable.
UserRow::UserRow(UserRepository &users, SdkUserMemberInfo member, QString avatarUrl,
                 std::function<void()> onStatusChanged, QWidget *parent)
    : QFrame(parent)
    , m_users(users)
    , m_member(std::move(member))
{
    setObjectName(QStringLiteral("userRow"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#userRow{border-bottom:1px solid #F2F2F2;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 14, 0, 14);
    row->setSpacing(16);
    auto *avatar = new AvatarImage(40, 20, this);
    // The cache key is built from the device and the photo, not from the URL, so a URL that
    // differs only in its session keeps the same key.
    avatar->load(QUrl(avatarUrl), avatarCacheKey(users.sn(), m_member.profilePhoto()));
    row->addWidget(avatar);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    // The texts give way to the buttons, ending in "…" when they must. The
    // note of a disabled user has a line of its own: beside the creation line
    // it would not fit next to the buttons.
    m_name = new ElidedLabel(displayName(m_member), this);
    get2B2929Style(15, 500).applyTo(m_name);
    lines->addWidget(m_name);
    auto *creation = new ElidedLabel(this);
    get999999Style(13).applyTo(creation);
    lines->addWidget(creation);
    m_note = new ElidedLabel(this);
    getFC0000Style(13).applyTo(m_note);
    lines->addWidget(m_note);
    row->addLayout(lines, 1);

    auto *used = plainLabel(QString(), this);
    get606266Style(14).applyTo(used);
    row->addWidget(used);

    MyButton::Style redOutline = MyButton::outlined(QColor(0xF5, 0x6C, 0x6C), 14);
    redOutline.height = 36;
    m_remove = new MyButton(QString(), [this] { CancelAccountDialog::show(m_users, m_member); }, redOutline, this);
    // A fixed size policy leaves the spare or lacking width to the text column, which was added
    // with stretch 1.
    m_remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_remove);
    m_status = new StatusWidget(users, int(m_member.status()), m_member.phone(),
                                [onStatusChanged](bool) { onStatusChanged(); }, this);
    row->addWidget(m_status);

    bindTexts(this, [=, this] {
        creation->setText(nas::i18n::joinWords({m_member.createTime(), t().mine().setUp()}) + QStringLiteral("    ") +
                          t().mine().ordinaryUser());
        // The note's leading blanks set it off on the creation line; on a line of its own they go.
        m_note->setText(disableNote(m_member).trimmed());
        // An empty note is hidden, so the row keeps no blank third line.
        m_note->setVisible(!m_note->text().isEmpty());
        // A negative usage counts as 0; otherwise 5 MB becomes 5242880 bytes before formatting.
        used->setText(t().mine().personalUse() + u' ' + filesize(qMax<qint64>(0, m_member.usedMbytes()) * kBytesPerMegabyte));
        m_remove->setText(t().mine().cancelThisAccount());
    });
}

QString UserRow::displayName(const SdkUserMemberInfo &member)
{
    const QString memo = member.memoName();
    return memo.isEmpty() ? member.phone_name() : memo;
}

QString UserRow::disableNote(const SdkUserMemberInfo &member)
{
    // A disabled user without a readable time shows no note rather than a wrong one.
    if (member.status() != StatusWidget::kDisabled || !DisablePeriod::removableFrom(member.forbidTime()))
        return QString();
    // The expired case is tested first, so the remaining time is worked out only while the period
    // still runs.
    if (DisablePeriod::checkIfPastMidnight(member.forbidTime()))
        return t().mine().accountCanBeRemoved();
    return t().mine().remainingDays(DisablePeriod::calculateRemainingHours(member.forbidTime()));
}

QString UserRow::name() const
{
    return m_name->text();
}

QString UserRow::note() const
{
    return m_note->text();
}

void UserRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must also lie inside the row: dragging the pointer off it before letting go
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        RemarkDialog::show(m_users, m_member);
}
