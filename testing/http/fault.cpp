/*
 * Describes faults for HTTP requests and decides which of them hit a given request. Faults come
 * from the factory functions, can be narrowed with onlyAt and times, and go into a FaultTable
 * through inject. For each request, take merges the matching entries into one FaultPlan and uses
 * up their counts, so it should be called once per request.
 */
#include "testing/http/fault.h"

#include <algorithm>

namespace fixture {

Fault Fault::status(int code)
{
    Fault fault(Kind::Status);
    fault.m_status = code;
    return fault;
}

// A delay without a release time, which take treats as held for good.
Fault Fault::hold()
{
    return Fault(Kind::Delay);
}

Fault Fault::delay(std::chrono::milliseconds releaseAfter)
{
    Fault fault(Kind::Delay);
    fault.m_releaseAfter = releaseAfter;
    return fault;
}

Fault Fault::dropAfterHeaders()
{
    return Fault(Kind::DropAfterHeaders);
}

Fault Fault::refuse()
{
    return Fault(Kind::Refuse);
}

Fault Fault::malformedBody(QByteArray body)
{
    Fault fault(Kind::MalformedBody);
    fault.m_body = std::move(body);
    return fault;
}

Fault Fault::truncatedBody()
{
    return Fault(Kind::TruncatedBody);
}

Fault Fault::answer(HttpResponse response)
{
    Fault fault(Kind::Answer);
    fault.m_answer = std::move(response);
    return fault;
}

Fault Fault::onlyAt(const QHostAddress &address) const
{
    Fault copy = *this;
    copy.m_onlyAt = address;
    return copy;
}

// Returns a changed copy, as onlyAt does, so calls can be chained and the source fault stays as it
// was.
Fault Fault::times(int count) const
{
    Fault copy = *this;
    copy.m_remaining = count;
    return copy;
}

// Covers just the status and the body; holding, refusing, the ending and a full answer are left to
// the holder of the plan.
void FaultPlan::applyTo(HttpResponse &response) const
{
    if (status)
        response.status = *status;
    if (replacementBody)
        response.body = *replacementBody;
}

void FaultTable::inject(const QString &pathPattern, Fault fault)
{
    // A count of 0 is never entered. A negative count is entered and never runs down.
    if (fault.m_remaining != 0)
        m_entries.push_back({PathPattern(pathPattern), std::move(fault)});
}

FaultPlan FaultTable::take(const HttpRequest &request)
{
    FaultPlan plan;
    bool heldForGood = false;
    for (Entry &entry : m_entries) {
        // Entries skipped here or by the address test keep their count.
        if (!entry.pattern.match(request.segments))
            continue;
        if (entry.fault.m_onlyAt && !entry.fault.m_onlyAt->isEqual(request.localAddress))
            continue;
        Fault &fault = entry.fault;
        if (fault.m_remaining > 0)
            --fault.m_remaining;
        switch (fault.m_kind) {
        case Fault::Kind::Status:
            plan.status = fault.m_status;
            break;
        case Fault::Kind::Delay:
            plan.held = true;
            // The longest delay wins: 100 ms and 300 ms give 300 ms.
            if (!fault.m_releaseAfter)
                heldForGood = true;
            else
                plan.releaseAfter = std::max(plan.releaseAfter.value_or(*fault.m_releaseAfter),
                                             *fault.m_releaseAfter);
            break;
        case Fault::Kind::DropAfterHeaders:
            plan.ending = FaultPlan::Ending::AfterHeaders;
            break;
        case Fault::Kind::Refuse:
            plan.refuse = true;
            break;
        case Fault::Kind::MalformedBody:
            plan.replacementBody = fault.m_body;
            break;
        case Fault::Kind::TruncatedBody:
            // An ending after the headers outranks a truncated body, whichever was injected first.
            if (plan.ending == FaultPlan::Ending::Complete)
                plan.ending = FaultPlan::Ending::TruncatedBody;
            break;
        case Fault::Kind::Answer:
            plan.answer = fault.m_answer;
            break;
        }
    }
    // Done after the loop so that one hold beats timed delays injected before or after it.
    if (heldForGood)
        plan.releaseAfter.reset();
    // Spent entries go only now, because erasing inside the loop would invalidate its iterators.
    std::erase_if(m_entries, [](const Entry &entry) { return entry.fault.m_remaining == 0; });
    return plan;
}

} // namespace fixture
