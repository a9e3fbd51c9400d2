/*
 * Looks up Latin readings of Han characters and caches them in one table shared by all threads. A
 * lookup checks the range, then the character's ready flag, and takes the mutex only when the
 * reading is not there yet. The ICU transliterator is created at the first such miss.
 */
#include "nas_core/utils/pinyin.h"

#include "nas_sdk/log/log.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr char32_t kFirstHan = 0x4E00;
constexpr char32_t kLastHan = 0x9FA5;
// Both ends are included: 0x9FA5 - 0x4E00 + 1 = 20902 entries.
constexpr std::size_t kHanCount = kLastHan - kFirstHan + 1;

class PinyinTable
{
public:
    // The code point must lie in the Han range, as it is turned into an array index unchecked. The
    // acquire load pairs with the release store below, so a thread that sees the flag also sees
    // the finished string.
    QStringView reading(char32_t codePoint)
    {
        const std::size_t index = codePoint - kFirstHan;
        if (m_ready[index].load(std::memory_order_acquire))
            return m_readings[index];
        std::lock_guard lock(m_mutex);
        // Another thread may have filled the entry while this one waited for the mutex.
        if (!m_ready[index].load(std::memory_order_relaxed)) {
            m_readings[index] = transliterate(codePoint);
            m_ready[index].store(true, std::memory_order_release);
        }
        return m_readings[index];
    }

private:
    // Called with the mutex held.
    QString transliterate(char32_t codePoint)
    {
        // A failed creation is remembered, so it is logged once and not tried again; each reading
        // is then empty.
        if (!m_transliterator && !m_failed) {
            UErrorCode status = U_ZERO_ERROR;
            m_transliterator.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
            if (U_FAILURE(status)) {
                m_transliterator.reset();
                m_failed = true;
                Log::e(QStringLiteral("Han-Latin transliteration unavailable: ") + QLatin1String(u_errorName(status)));
            }
        }
        if (!m_transliterator)
            return {};
        icu::UnicodeString text{UChar32(codePoint)};
        m_transliterator->transliterate(text);
        // "lǜ" -> "LU": drop the tone marks and umlauts, keep the letters.
        const QString latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length())
                                  .normalized(QString::NormalizationForm_D);
        QString reading;
        for (QChar c : latin) {
            if (c.isMark() || c.isSpace())
                continue;
            // A character that ICU leaves unchanged ends up here, as it lies above 0x7F.
            if (c.unicode() > 0x7F || !c.isLetter())
                return {}; // not spelt: the caller sorts by the character itself
            reading.append(c.toUpper());
        }
        return reading;
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
    bool m_failed = false;
    std::array<QString, kHanCount> m_readings;
    std::array<std::atomic<bool>, kHanCount> m_ready{};
};

} // namespace

QStringView pinyinOf(char32_t codePoint)
{
    if (codePoint < kFirstHan || codePoint > kLastHan)
        return {};
    // Lives until the program ends, and an entry is not changed once ready, so the returned views
    // stay valid.
    static PinyinTable table;
    return table.reading(codePoint);
}
