// What the missions and challenge dialogs share: captions in the current language's fonts, the
// accept/cancel button in its two roles, closing the dialog, and the fetch of one offer record from
// the score server with the client's own time limit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/net/WebRequest.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The text of `key` in the current language, in font A (titles, buttons) or font B (running text).
void SetOfferCaption(const fl::Ref<fl::ui::Text>& text, std::string_view key, bool runningText);

// The key of the "no missions" line and its kin: `none`, or that a score server is needed when the
// game has none to ask.
std::string_view NoOfferKey(std::string_view none);

// Shows or hides the object that carries `text` (the "no missions" line and its kin).
void ShowOfferText(const fl::Ref<fl::ui::Text>& text, bool shown);

// The accept/cancel button: "Cancel" in its cancel colour while an offer is active, else "Apply".
void ShowOfferButton(const fl::Ref<fl::ui::Image>& image, const fl::Ref<fl::ui::Text>& text, bool cancel,
                     const fl::Color& colorApply, const fl::Color& colorCancel);

// Fires "TriClose" on the dialog root (its closing animation hides it); a root without an animator
// is hidden at once.
void CloseOfferDialog(const fl::Ref<fl::GameObject>& messageBox);

// The record as it is stored and compared: every character the preference store's check copy
// cannot hold (a space, a letter outside A-Z) becomes "-". Only the title and date fields can hold
// such characters once a record has been read strictly; without this, a stored record whose title
// has a space would read back as absent at the next launch (its check copy never verifies).
std::string StorableRecord(const std::string& body);

// Posts {"table": table} (with the install key) to `url` once the server's address is settled, and
// hands the answer's text to `apply` when it is done: "" for any failure (no server, no route,
// timeout after `maxTime` seconds, an error status...), which reads as "no data". Never waits in a
// frame; the routine belongs to the dialog that starts it.
fl::Routine FetchOffer(const std::string* url, std::string table, float maxTime,
                       std::function<void(const std::string&)> apply);

}  // namespace game
