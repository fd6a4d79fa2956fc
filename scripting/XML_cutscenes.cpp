/*
 * Builds the cutscene list from start tags taken in document order. Each cutscene element fills a
 * slot, and later evento elements are added to it. currentId_ and skippingEvents_ carry that link
 * from one call to the next, so an event only ever joins the cutscene element read just before it.
 * Numbers go through readWhole, which refuses partial text and overflow before any conversion to
 * float or int.
 */
#include "scripting/XML_cutscenes.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The whole text as one number (blanks around it allowed).
bool readWhole(const std::string& text, double& out) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets ERANGE without clearing it, so errno is reset first; an overflow such as "1e999"
    // then sets ERANGE and is refused.
    errno = 0;
    out = std::strtod(start, &end);
    if (end == start || errno == ERANGE) {
        return false;
    }
    // strtod already skipped leading blanks; only trailing whitespace is allowed here, so "3s" or
    // "3 4" fails as a whole.
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') {
        ++end;
    }
    return *end == '\0';
}

}  // namespace

void XML_cutscenes::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "cutscenes") {
        cutscenes.clear();
        currentId_ = -1;
        skippingEvents_ = false;
    } else if (name == "cutscene") {
        readCutscene(attributes);
    } else if (name == "evento") {
        readEvent(attributes);
    }
}

float XML_cutscenes::readSeconds(const XMLAttributes& attributes, const char* element,
                                 const char* key) {
    auto it = attributes.find(key);
    if (it == attributes.end()) {
        return 0.0f;
    }
    double value = 0.0;
    // readWhole accepts "inf" and "nan", hence the isfinite check; the 1e30 bound keeps the float
    // cast finite, since a float tops out near 3.4e38.
    if (!readWhole(it->second, value) || !std::isfinite(value) || std::fabs(value) > 1.0e30) {
        reportValue(element, key, "a number of seconds", it->second, "0 used");
        return 0.0f;
    }
    return static_cast<float>(value);
}

void XML_cutscenes::readCutscene(const XMLAttributes& attributes) {
    // Reset before any check, so a refused cutscene quietly drops its events instead of adding
    // them to the cutscene read before it.
    currentId_ = -1;
    skippingEvents_ = true;
    auto id = attributes.find("ID");
    if (id == attributes.end()) {
        reportIssue("<cutscene> 'ID': missing, the cutscene and its events are left out");
        return;
    }
    double value = 0.0;
    // Checked as a double before the int cast, because casting a fractional or out-of-range double
    // would truncate or be undefined; "2.5" and "1e10" are both refused here.
    if (!readWhole(id->second, value) || value != std::floor(value) || value < INT_MIN ||
        value > INT_MAX) {
        reportValue("cutscene", "ID", "an integer", id->second,
                    "the cutscene and its events are left out");
        return;
    }
    const int slot = static_cast<int>(value);
    if (slot < 0 || slot > kMaxId) {
        reportIssue("<cutscene> 'ID': " + std::to_string(slot) + " is outside 0 to " +
                    std::to_string(kMaxId) + ", the cutscene and its events are left out");
        return;
    }
    auto cutscene = std::make_unique<TCutscene>();
    cutscene->duration = readSeconds(attributes, "cutscene", "duration");
    if (cutscene->duration < 0.0f) {
        reportIssue("<cutscene> 'duration': negative, 0 is used");
        cutscene->duration = 0.0f;
    }
    cutscene->endingFunction = getString(attributes, "ending_function", "");
    cutscene->interruptible = readBool("cutscene", attributes, "puede_interrumpirse", true);
    const size_t index = static_cast<size_t>(slot);
    // Growing to ID + 1 leaves unused slots as nullptr; for example IDs 0 and 5 give six slots,
    // with 1 to 4 empty.
    if (cutscenes.size() <= index) {
        cutscenes.resize(index + 1);
    }
    if (cutscenes[index] != nullptr) {
        reportIssue("<cutscene> 'ID': a second cutscene " + std::to_string(slot) +
                    " replaces the first, events included");
    }
    cutscenes[index] = std::move(cutscene);
    currentId_ = slot;
    skippingEvents_ = false;
}

void XML_cutscenes::readEvent(const XMLAttributes& attributes) {
    if (currentId_ < 0 || static_cast<size_t>(currentId_) >= cutscenes.size() ||
        cutscenes[static_cast<size_t>(currentId_)] == nullptr) {
        // Events after a refused cutscene stay silent, since that cutscene's own report covers
        // them; only an event with no cutscene before it at all is reported.
        if (!skippingEvents_) {
            reportIssue("<evento>: no cutscene before it to join, the event is ignored");
        }
        return;
    }
    TCutsceneEvent event;
    event.function = getString(attributes, "function", "");
    event.timestamp = readSeconds(attributes, "evento", "timestamp");
    // The timestamp is neither checked against the duration nor sorted, and a negative one is kept
    // as read.
    cutscenes[static_cast<size_t>(currentId_)]->events.push_back(std::move(event));
}
