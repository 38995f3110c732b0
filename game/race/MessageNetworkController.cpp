// The lobby: names, the room list, create and join, the ranking tab, quick messages.
#include "game/race/MessageNetworkController.h"

#include <iostream>

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/race/ButtonRoom.h"
#include "game/race/OnlineRaceController.h"
#include "game/race/RaceDialogs.h"

namespace game {

using MC = ModulesController;

namespace {

// Cuts whitespace at both ends and keeps it inside: for " my room " first is 1 and last is 7, so 7
// characters from index 1 give "my room".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace ends here; substr with npos as its start would throw.
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Runs across frames: connects, waits for the score server, posts the query, waits for the answer
// and hands it to DrawRanking. It holds a Ref and asks it again at the end, because the lobby may
// be gone by then.
fl::Routine FetchRanking(fl::Ref<MessageNetworkController> lobby) {
    ScoreServerLink::Connect();
    co_await fl::WaitUntil{[] { return ScoreServerLink::Ready(); }};
    // Looked up after the wait, not before, since the current world can change while the routine
    // is suspended.
    fl::HttpClient* client = fl::World::HasCurrent() ? fl::NetClient(fl::World::Current()) : nullptr;
    // Ending here never reaches DrawRanking, so the ranking tab keeps its loading text.
    if (!client || ScoreServerLink::BaseAddress().empty()) co_return;
    fl::RequestOptions options;
    // A zero or negative MC::maxTime falls back to 10.
    options.maxTime = MC::maxTime > 0 ? MC::maxTime : 10.0;
    std::shared_ptr<const fl::WebRequest> request =
        client->Post(MC::linkGetDataMultiplayer,
                     ScoreServerLink::Form({{"table", "useFerrolane"}, {"limit", "30"}}), {}, options);
    const fl::WebRequest* pending = request.get();  // `request` keeps it alive (see OfferDialogParts)
    co_await fl::WaitUntil{[pending] { return pending->isDone(); }};
    if (!request->ok()) std::cerr << "ferrolane: " << request->errorText() << '\n';
    // A failed request is passed on as an empty answer, which DrawRanking ignores.
    if (MessageNetworkController* box = lobby.Get()) box->DrawRanking(request->ok() ? request->text() : "");
}

}  // namespace

// Sets the lobby up each time it opens: stored names into the fields, captions, the rooms tab in
// front, and the polling of the room list.
void MessageNetworkController::CallStart() {
    openedFrame_ = fl::Time::frameCount();
    if (fl::ui::InputField* play = inputNamePlay.Get()) {
        play->text = MC::namePlayOnline;
        // Kept so that ReturnColorPlay can undo the red that a refused name gives the hint.
        if (fl::ui::Graphic* hint = play->placeholder.Get()) originColorPlay = hint->color;
    }
    if (fl::ui::InputField* room = inputNameRoom.Get()) {
        room->text = MC::nameRoomOnline;
        if (fl::ui::Graphic* hint = room->placeholder.Get()) originColorRoom = hint->color;
    }
    SetCaption(textTitle, AllLanguagesManager::Get("menuOnline"), false);
    SetCaption(textTabRooms, AllLanguagesManager::Get("onlineRooms"), false);
    SetCaption(textTabRanking, AllLanguagesManager::Get("onlineRanking"), false);
    SetCaption(textCreate, AllLanguagesManager::Get("onlineCreate"), false);
    SetCaption(textRandom, AllLanguagesManager::Get("onlineRandom"), false);
    SetActive(panelNetwork, true);
    SetActive(panelRanking, false);
    // The list stays hidden behind the loading text until ShowRooms receives its first answer.
    SetActive(contentFullA, false);
    SetActive(loadingTextA, true);
    HideQuickMessage();
    // Reopening without this would leave two polling timers running. The new one asks at once and
    // then every 3 seconds, until ButtonCloseBox or CloseNow cancels it.
    CancelInvoke(&MessageNetworkController::UpdateRooms);
    InvokeRepeating(&MessageNetworkController::UpdateRooms, 0.0f, 3.0f);
}

// Only sends the request; the rows change when ShowRooms is given a list.
void MessageNetworkController::UpdateRooms() {
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->RequestRooms();
}

// Rebuilds every row from scratch on each list instead of matching old rows to new ones. An empty
// list is valid: it still replaces the loading text and leaves no rows.
void MessageNetworkController::ShowRooms(const std::vector<fl::race::RoomEntry>& rooms) {
    if (loadingTextA && loadingTextA->activeSelf()) {
        SetActive(loadingTextA, false);
        SetActive(contentFullA, true);
    }
    fl::GameObject* list = contentListRoom.Get();
    if (!list) return;
    fl::GameObject* item = list->FindChild("Item");
    // The template must survive, since the new rows are cloned from it. The loop also relies on
    // Destroy leaving children() unchanged while it runs.
    for (const auto& child : list->children())
        if (child.get() != item) fl::World::Current().Destroy(child.get());
    // Hidden so the template does not show as a room of its own; each clone is switched on below.
    if (item) item->SetActive(false);
    rowsRooms = 0;
    if (!item) return;
    for (const auto& room : rooms) {
        fl::GameObject* row = fl::World::Current().Instantiate(*item, list);
        row->SetName("RoomRow" + std::to_string(rowsRooms));
        row->SetActive(true);
        SetChildText(*row, "Name", room.name);
        // A waiting room with one player reads "1/2"; a room already racing reads "-".
        SetChildText(*row, "Players", room.racing ? "-" : std::to_string(room.players) + "/2");
        if (auto* button = row->GetComponent<ButtonRoom>()) {
            // These two fields make the row clickable: ButtonRoom sends ButtonJoinSelect with this
            // name to the lobby's object.
            button->nameRoom = room.name;
            button->networkManagerBox = &gameObject();
        }
        ++rowsRooms;
    }
}

// `stored` is a reference to the kept value, not a copy, so after `store` has written it the field
// shows the new text. Typing " den " as a room name stores "den" and the field then reads "den".
// On refusal the hint turns red for a second and the caller gets false.
bool MessageNetworkController::CheckAndSave(const fl::Ref<fl::ui::InputField>& input,
                                            bool (*store)(const std::string& typed),
                                            const std::string& stored,
                                            void (MessageNetworkController::*restore)()) {
    fl::ui::InputField* field = input.Get();
    // Without an input field the value already kept is checked instead, so a missing field does
    // not block the buttons by itself.
    if (!store(field ? field->text : stored)) {
        if (field)
            if (fl::ui::Graphic* hint = field->placeholder.Get()) hint->color = fl::Color{1, 0, 0, 1};
        // A second refusal within that second restarts the wait, so the earlier timer does not end
        // the new flash early.
        CancelInvoke(restore);
        Invoke(restore, 1.0f);
        return false;
    }
    if (field) field->text = stored;  // as it was stored
    return true;
}

bool MessageNetworkController::CheckAndSavePlay() {
    // The player's name store: cleaned as the score server cleans names, shown on the boards too.
    return CheckAndSave(
        inputNamePlay, [](const std::string& typed) { return ModulesControllerSave::SetNamePlay(typed); },
        MC::namePlayOnline, &MessageNetworkController::ReturnColorPlay);
}

// The lambda captures nothing, which lets it pass as the plain function pointer CheckAndSave
// takes.
bool MessageNetworkController::CheckAndSaveRoom() {
    return CheckAndSave(
        inputNameRoom,
        [](const std::string& typed) {
            const std::string name = Trimmed(typed);
            // Refused before anything is assigned, so a blank entry leaves the previous room name
            // kept and saved.
            if (name.empty()) return false;
            MC::nameRoomOnline = name;
            ModulesControllerSave::SaveNetworkNameRoom();
            return true;
        },
        MC::nameRoomOnline, &MessageNetworkController::ReturnColorRoom);
}

void MessageNetworkController::ReturnColorPlay() {
    if (fl::ui::InputField* field = inputNamePlay.Get())
        if (fl::ui::Graphic* hint = field->placeholder.Get()) hint->color = originColorPlay;
}

void MessageNetworkController::ReturnColorRoom() {
    if (fl::ui::InputField* field = inputNameRoom.Get())
        if (fl::ui::Graphic* hint = field->placeholder.Get()) hint->color = originColorRoom;
}

void MessageNetworkController::ButtonCreateRoom() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    // Both names are checked (each empty one flashes), then the server answers: the room, or why not.
    const bool play = CheckAndSavePlay();
    // Called on its own line because inside an && it would be skipped after a refused player name,
    // and its hint would not flash.
    const bool room = CheckAndSaveRoom();
    if (!play || !room) return;
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->CreateRoom(MC::nameRoomOnline);
}

// Only the player's name has to be valid here; the room name field plays no part.
void MessageNetworkController::ButtonJoinRandom() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (!CheckAndSavePlay()) return;
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->JoinRandom();
}

// Reached from a row's ButtonRoom, so the room is the one named on that row and not the one typed
// in the room field.
void MessageNetworkController::ButtonJoinSelect(const std::string& nameRoom) {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (!CheckAndSavePlay()) return;
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->JoinRoom(nameRoom);
}

void MessageNetworkController::ShowQuickMessage(const std::string& text, float seconds) {
    // Otherwise the previous message's timer would cut this one short: with a 3 second message
    // followed by another 2 seconds later, the second would vanish after 1 second.
    CancelInvoke(&MessageNetworkController::HideQuickMessage);
    SetActive(quickMessageBox, true);
    SetCaption(textContentMessage, text, true);
    Invoke(&MessageNetworkController::HideQuickMessage, seconds);
}

void MessageNetworkController::HideQuickMessage() {
    SetActive(quickMessageBox, false);
}

// Only switches panels. The room polling goes on while the ranking tab is shown, so the list is
// current on coming back.
void MessageNetworkController::ButtonNetwork() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(panelNetwork, true);
    SetActive(panelRanking, false);
}

// Each press goes back to the loading text and fetches the ranking again; DrawRanking swaps the
// text for the list once an answer arrives.
void MessageNetworkController::ButtonRanking() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(panelNetwork, false);
    SetActive(panelRanking, true);
    SetActive(contentFullB, false);
    SetActive(loadingTextB, true);
    StartLoadRanking();
}

void MessageNetworkController::StartLoadRanking() {
    // The race list comes from the server that decided the races: it counts them as it decides
    // them, so no score post has to go before the list.
    statusPost = true;
    StartRoutine(FetchRanking(fl::Ref<MessageNetworkController>(this)));
}

// Builds a fresh list instance from the template and fills it line by line; for "Ann;;12" the name
// is "Ann", the middle field is empty and the score is "12".
void MessageNetworkController::DrawRanking(const std::string& answer) {
    if (answer.empty() || answer == "null") return;  // the loading text stays
    fl::GameObject* parent = contentFullB.Get();
    fl::GameObject* tmpl = listTempMultiPlayer.Get();
    if (!parent || !tmpl) return;
    // The previous instance goes before the new one is made, or the lists of repeated fetches
    // would pile up in the same parent.
    if (fl::GameObject* old = panelTopMultiPlayer.Get()) fl::World::Current().Destroy(old);
    fl::GameObject* list = fl::World::Current().Instantiate(*tmpl, parent);
    list->SetActive(true);
    panelTopMultiPlayer = list;
    fl::GameObject* content = list->FindChild("Content");
    fl::GameObject* item = content ? content->FindChild("Item") : nullptr;
    rowsRanking = 0;
    if (item) {
        size_t start = 0;
        int position = 0;
        while (start < answer.size()) {
            size_t end = answer.find('\n', start);
            // The last line may come without a line break; `start` then moves past the end and the
            // loop stops.
            if (end == std::string::npos) end = answer.size();
            const std::string line = answer.substr(start, end - start);
            start = end + 1;
            // Counted before the empty-line check, so the number shown is the line's place in the
            // answer: if the second of three lines is empty, the rows read 1 and 3.
            const int i = position++;
            if (line.empty()) continue;
            std::vector<std::string> fields;
            size_t from = 0;
            for (int f = 0; f < 3; ++f) {
                // Only the first two semicolons split; the third field takes the rest of the line,
                // so "a;b;c;d" gives "a", "b" and "c;d".
                const size_t cut = f < 2 ? line.find(';', from) : std::string::npos;
                fields.push_back(
                    line.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
                if (cut == std::string::npos) break;
                from = cut + 1;
            }
            // Short lines are padded with empty strings, so reading fields[2] below is valid even
            // for a line without semicolons.
            fields.resize(3);
            // The first row uses the item itself and later rows are cloned from it. The clones
            // carry the first row's texts until the three SetChildText calls replace them.
            fl::GameObject* row = rowsRanking == 0 ? item : fl::World::Current().Instantiate(*item, content);
            row->SetActive(true);
            // Tints every second row drawn (rowsRanking 1, 3, 5). The item is row 0 and is not
            // tinted here, so its clones start out plain.
            if (rowsRanking % 2 == 1)
                if (auto* image = row->GetComponent<fl::ui::Image>())
                    image->color =
                        fl::Color{MC::colorListLine.x, MC::colorListLine.y, MC::colorListLine.z, 1};
            SetChildText(*row, "Name", fields[0]);
            SetChildText(*row, "Score", fields[2]);
            SetChildText(*row, "Index", std::to_string(i + 1));
            ++rowsRanking;
        }
        // With no line drawn the item still holds its template content, so it is hidden.
        if (rowsRanking == 0) item->SetActive(false);
    }
    list->transform().SetLocalPosition({0, 0, 0});
    // Switched last, so the loading text gives way only to a finished list.
    SetActive(loadingTextB, false);
    SetActive(contentFullB, true);
}

// Stops the polling before closing, so a closed lobby does not go on asking for rooms every 3
// seconds. The message box is hidden by hand because its timer has just been cancelled.
void MessageNetworkController::ButtonCloseBox() {
    CancelInvoke(&MessageNetworkController::UpdateRooms);
    CancelInvoke(&MessageNetworkController::HideQuickMessage);
    HideQuickMessage();
    DeactiveMessageBox::CloseDialog(gameObject());
    MC::PlayAudioClipFree(MC::audioButton, false);
}

// Does the same clean-up as ButtonCloseBox, but deactivates the object directly, without
// CloseDialog or the button sound.
void MessageNetworkController::CloseNow() {
    CancelInvoke(&MessageNetworkController::UpdateRooms);
    CancelInvoke(&MessageNetworkController::HideQuickMessage);
    HideQuickMessage();
    gameObject().SetActive(false);
}

void MessageNetworkController::Update() {
    // The back key closes the lobby, unless a name field takes the typing.
    if (fl::ui::InputField::Focused() || fl::Time::frameCount() == openedFrame_) return;
    if (CommandDown(InputCommand::Back)) ButtonCloseBox();
}

}  // namespace game
