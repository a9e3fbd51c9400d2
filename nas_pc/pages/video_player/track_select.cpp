/*
 * Lists the tracks of the player state in a side panel and turns a click on a row into a
 * selection. Track-list changes, selections and text changes lead to rebuild, which empties the
 * list and fills it again, so no row is patched in place. choose maps the clicked row back to a
 * track and so depends on rebuild's row order. The free functions supply each row's text and
 * decide whether it is red.
 */
#include "nas_pc/pages/video_player/track_select.h"

#include "nas_core/language/retranslate.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/video_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// The codes the language table names.
const QStringList &knownLanguageCodes()
{
    // Built once and shared. Codes missing here never reach the text table, so a new language
    // needs an entry here as well as a text.
    static const QStringList codes{
        u"kor"_s, u"eng"_s, u"cze"_s, u"dan"_s, u"ger"_s, u"gre"_s, u"spa"_s, u"fin"_s, u"fre"_s, u"hun"_s, u"ind"_s,
        u"ita"_s, u"jpn"_s, u"dut"_s, u"nor"_s, u"pol"_s, u"por"_s, u"rum"_s, u"slo"_s, u"swe"_s, u"ukr"_s, u"baq"_s,
        u"tha"_s, u"tur"_s, u"chi"_s, u"est"_s, u"heb"_s, u"hin"_s, u"hrv"_s, u"afr"_s, u"bul"_s, u"cat"_s, u"ell"_s,
        u"gle"_s, u"lat"_s, u"lav"_s, u"lit"_s, u"ara"_s, u"fil"_s, u"may"_s, u"nob"_s, u"rus"_s, u"vie"_s, u"glg"_s};
    return codes;
}

const QColor kTrackInUse(0xE5, 0x39, 0x35);

} // namespace

QString convertLanguageCodeToChinese(const QString &code)
{
    if (!knownLanguageCodes().contains(code))
        return code;
    const auto text = t()[QString(u"subtitlesLanguage."_s + code)];
    return text ? text->text() : code;
}

QString trackTitle(const MediaTrack &track, TrackKind kind)
{
    // The ids are tested before the language: an "auto" or "no" entry without a language would
    // otherwise read as unknown.
    if (track.id == u"auto")
        return t().common().autoSelect();
    if (track.id == u"no")
        return kind == TrackKind::subtitle ? t().common().disableSubtitles() : t().common().disableAudio();
    if (track.language.isEmpty())
        return t().common().unknown();
    return convertLanguageCodeToChinese(track.language);
}

bool isTrackInUse(const MediaTrack &track, const std::optional<MediaTrack> &current)
{
    if (!current)
        return track.id == u"auto";
    // The title comparison further down needs both titles filled, or two different untitled tracks
    // would count as the same one.
    if (track == *current)
        return true;
    // An added subtitle file is listed under another id with the same title.
    return !track.title.isEmpty() && !current->title.isEmpty() && track.title == current->title;
}

TrackSelectPanel::TrackSelectPanel(PlayerKitState &state, TrackKind kind, QWidget *page)
    : QFrame(page)
    , m_state(state)
    , m_kind(kind)
    , m_list(new QListWidget(this))
{
    // close() also deletes the panel, so a pointer kept from the show functions must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setStyleSheet(u"TrackSelectPanel { background: black; } QLabel { color: white; font-size: 16px; }"
                  "QListWidget { background: black; border: none; color: white; font-size: 15px; }"
                  "QListWidget::item { height: 50px; }"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel;
    header->addWidget(title);
    header->addStretch();
    auto *close = newPanelCloseButton();
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    header->addWidget(close);
    column->addLayout(header);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: #444;"_s);
    column->addWidget(divider);
    m_list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // The first connection follows changes to the list itself, the second moves the red colour
    // when another track is selected.
    connect(kind == TrackKind::audio ? &state.audioTracks : &state.subtitleTracks, &ObservableSignals::changed, this,
            &TrackSelectPanel::rebuild);
    connect(&state, &PlayerKitState::tracksSelected, this, &TrackSelectPanel::rebuild);
    page->installEventFilter(this);
    // Row texts are translated too, so the rows are rebuilt along with the title.
    bindTexts(this, [this, title] {
        title->setText(m_kind == TrackKind::audio ? t().mine().selectAudiosTrack() : t().mine().selectSubtitles());
        rebuild();
    });
    // A child created while its parent is already visible stays hidden until show(); raise() puts
    // it above the page's other children.
    place();
    show();
    raise();
}

void TrackSelectPanel::rebuild()
{
    m_list->clear();
    // This extra first row shifts the subtitle tracks down by one; choose takes the shift out
    // again.
    if (m_kind == TrackKind::subtitle) {
        auto *loading = new QListWidgetItem(t().mine().loadingSubtitles());
        loading->setTextAlignment(Qt::AlignCenter);
        m_list->addItem(loading);
    }
    const QList<MediaTrack> &tracks = m_kind == TrackKind::audio ? m_state.audioTracks() : m_state.subtitleTracks();
    const std::optional<MediaTrack> &current = m_kind == TrackKind::audio ? m_state.currentAudioTrack : m_state.currentSubtitleTrack;
    for (const MediaTrack &track : tracks) {
        auto *row = new QListWidgetItem(trackTitle(track, m_kind));
        row->setTextAlignment(Qt::AlignCenter);
        row->setForeground(isTrackInUse(track, current) ? kTrackInUse : QColor(Qt::white));
        m_list->addItem(row);
    }
}

void TrackSelectPanel::choose(int row)
{
    if (m_kind == TrackKind::subtitle && row == 0) {
        if (onLoadSubtitles)
            onLoadSubtitles();
        close();
        return;
    }
    // Subtitle row 3 is track index 2, while audio row 3 is index 3.
    const int index = m_kind == TrackKind::subtitle ? row - 1 : row;
    const QList<MediaTrack> &tracks = m_kind == TrackKind::audio ? m_state.audioTracks() : m_state.subtitleTracks();
    // A row with no track behind it is ignored and the panel stays open.
    if (index < 0 || index >= tracks.size())
        return;
    if (m_kind == TrackKind::audio)
        m_state.setAudioTracks(tracks.at(index));
    else
        m_state.player().selectSubtitleTrack(tracks.at(index));
    close();
}

void TrackSelectPanel::place()
{
    const QWidget *page = parentWidget();
    // The multiplication comes first because 4 / 10 alone is 0 in whole numbers. A page 1283 wide
    // gives a panel 513 wide at x = 770, flush with the right edge.
    const int width = page->width() * 4 / 10;
    setGeometry(page->width() - width, 0, width, page->height());
}

bool TrackSelectPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Qt does not resize a child along with its parent, so the panel watches the page. The event
    // is passed on and still reaches the page.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

TrackSelectPanel *showAudioTrackSelect(PlayerKitState &state, QWidget *page)
{
    return new TrackSelectPanel(state, TrackKind::audio, page);
}

TrackSelectPanel *showSpuTrackSelect(PlayerKitState &state, QWidget *page)
{
    return new TrackSelectPanel(state, TrackKind::subtitle, page);
}
