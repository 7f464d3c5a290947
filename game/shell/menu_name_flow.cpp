// The menu's name check and registration. A name is kept only on the server's word: the check's
// "kayityok" (from the name button), or, after play, the added record's "eklendi". Any other
// answer (a refusal, a busy or failing server, a reply not understood) keeps nothing and says
// why on the status line. No answer at all is not a refusal: the player plays on and the name
// waits as pending, asked about again at each start of the menu until a server answers.
#include "game/shell/menu_kontroller.h"

#include <algorithm>
#include <stdexcept>

#include "engine/net/http_client.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/text/locale_text.h"
#include "game/online/required_ref.h"
#include "game/online/score_forms.h"
#include "game/shell/progress.h"
#include "protocol/commands.h"
#include "protocol/name_key.h"
#include "protocol/reply.h"

namespace game {

namespace {

using online::required;

const char* const kNameTaken = "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!";
const char* const kNameRegistered = "Başarılı";
const char* const kNotSaved = "İlerleme kaydedilemiyor";
const char* const kPending = "Sunucuya ulaşılamadı: isim, sunucu yanıt verince kaydedilecek";
const char* const kBusy = "Kayıt yapılamadı: sunucu çok yoğun, biraz sonra yeniden dene";
const char* const kNotUnderstood = "Kayıt yapılamadı: sunucunun yanıtı anlaşılamadı";
const engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kOrange{1.0f, 0.6f, 0.1f, 1.0f};

constexpr long kOk = 200;
constexpr long kTooManyRequests = 429;

// Taken when the locale's lower-casing makes the two names alike, or the server's own name key
// does (any capitals, the Turkish i's as one letter, white space folded, invisible characters
// left out), so a name the server holds is never missed.
bool taken_by(const std::string& typed, const std::string& piece) {
    if (engine::lower_case(piece) == engine::lower_case(typed))
        return true;
    try {
        return protocol::name_key(piece) == protocol::name_key(typed);
    } catch (const std::runtime_error&) { // no normaliser data (the browser build): case alone
        return false;
    }
}

// Nothing came back from a server: no connection, a timeout. A reply too large to keep is an
// answer (with its status), though it has no usable piece.
bool unanswered(const engine::HttpResponse& reply) {
    return !reply.ok && reply.status == 0;
}

bool holds(const std::vector<std::string>& pieces, std::string_view piece) {
    return pieces.size() > 1 &&
           std::find(pieces.begin(), pieces.end() - 1, piece) != pieces.end() - 1;
}

} // namespace

void menu_kontroller::kayit_Cek(const std::string& isimm) {
    // One at a time: a confirm pressed again while the server is asked starts nothing.
    if (name_check_running_)
        return;
    name_check_running_ = true;
    routines_.start_checked(*this, "kayit_Cek", online::name_check_form(isimm),
                            [this, isimm](const engine::HttpResponse& reply) {
                                name_check_running_ = false;
                                note_answer(reply.ok);
                                on_name_check(isimm, reply);
                            });
}

void menu_kontroller::on_name_check(const std::string& isimm, const engine::HttpResponse& reply) {
    gelen_sorgu = protocol::cut_reply(reply.body);
    const bool retry = retrying_pending_;
    retrying_pending_ = false;
    if (unanswered(reply)) {
        keep_pending(isimm);
        return;
    }
    const std::vector<std::string> pieces = gelen_sorgu;
    const bool yes = reply.ok && reply.status == kOk;
    bool taken = false;
    // Every used piece gets both tests, in order: the last match decides the status line. The
    // name is registered by the first "kayityok" only, and only from a plain answer: a refusal
    // that happens to carry the piece registers nothing.
    Registration registration = Registration::not_tried;
    for (size_t k = 0; k + 1 < pieces.size(); ++k) {
        if (taken_by(isimm, pieces[k])) {
            show_status(kNameTaken, kYellow);
            taken = true;
        }
        if (!yes || pieces[k] != protocol::name_free)
            continue;
        if (registration == Registration::not_tried)
            registration = register_name(isimm);
        else if (registration != Registration::sent)
            show_registration(registration);
    }
    // A plain answer without a usable piece changes nothing, as the check always did.
    if (reply.status != kOk && !taken)
        show_refusal(reply);
    if (retry && taken && registration == Registration::not_tried) {
        // The pending name went to someone else meanwhile: the player picks another.
        engine().store().set_text(kPendingName, "");
        required(oyuncuyz, "menu_kontroller.oyuncuyz").text.clear();
    }
}

menu_kontroller::Registration menu_kontroller::register_name(const std::string& isimm) {
    if (oyundan == 1) {
        add_then_register(isimm);
        return Registration::sent;
    }
    return store_name(isimm);
}

void menu_kontroller::add_then_register(const std::string& isimm) {
    name_check_running_ = true;
    const int32_t kid = engine().store().get_int(progress::kPlayerId);
    routines_.start_checked(*this, "veriEkle", online::add_record_form(1, isimm, kid),
                            [this, isimm](const engine::HttpResponse& reply) {
                                name_check_running_ = false;
                                on_record_added(isimm, reply);
                            });
}

void menu_kontroller::on_record_added(const std::string& isimm, const engine::HttpResponse& reply) {
    if (unanswered(reply)) {
        keep_pending(isimm);
        return;
    }
    const std::vector<std::string> pieces = protocol::cut_reply(reply.body);
    if (reply.ok && reply.status == kOk && holds(pieces, protocol::record_added)) {
        if (store_name(isimm) == Registration::stored)
            engine().load_scene(progress::kFirstLevel);
        return;
    }
    if (reply.status == kOk && holds(pieces, protocol::already_registered))
        return show_status(kNameTaken, kYellow); // taken since the check
    show_refusal(reply);
}

menu_kontroller::Registration menu_kontroller::store_name(const std::string& isimm) {
    engine::SettingsStore& store = engine().store();
    // Nothing goes on as if the name were kept when the store refused it: the level does not
    // open and the panel stays for another try.
    if (!store.set_text(progress::kPlayerName, isimm)) {
        show_registration(Registration::not_stored);
        return Registration::not_stored;
    }
    if (has_pending_name())
        store.set_text(kPendingName, "");
    show_registration(Registration::stored);
    required(oyuncuyz, "menu_kontroller.oyuncuyz").text = isimm;
    required(isimpanel, "menu_kontroller.isimpanel").set_active(false);
    return Registration::stored;
}

void menu_kontroller::keep_pending(const std::string& isimm) {
    if (!engine().store().set_text(kPendingName, isimm)) {
        show_registration(Registration::not_stored);
        return;
    }
    required(oyuncuyz, "menu_kontroller.oyuncuyz").text = isimm;
    show_status(kPending, kOrange);
    if (oyundan == 1)
        engine().load_scene(progress::kFirstLevel);
}

bool menu_kontroller::has_pending_name() const {
    return !engine().store().get_text(kPendingName).empty();
}

void menu_kontroller::show_registration(Registration registration) {
    const bool stored = registration == Registration::stored;
    show_status(stored ? kNameRegistered : kNotSaved, stored ? kGreen : kRed);
}

void menu_kontroller::show_refusal(const engine::HttpResponse& reply) {
    if (reply.status == kTooManyRequests)
        return show_status(kBusy, kRed);
    if (reply.status == kOk)
        return show_status(kNotUnderstood, kRed);
    const std::string why = reply.status >= 500 ? "sunucu hatası" : "sunucu isteği reddetti";
    show_status(("Kayıt yapılamadı: " + why + " (" + std::to_string(reply.status) + ")").c_str(),
                kRed);
}

void menu_kontroller::show_status(const char* text, const engine::Color& color) {
    engine::Label& status = required(uyari_yazi, "menu_kontroller.uyari_yazi");
    status.text = text;
    status.color = color;
}

} // namespace game
