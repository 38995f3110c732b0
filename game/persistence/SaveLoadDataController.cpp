// The check-copy store: a Vigenère substitution over the game's own 67-character table.
#include "game/persistence/SaveLoadDataController.h"

#include <cstdlib>

#include "engine/platform/DeviceId.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

std::string SaveLoadDataController::khoaBiMat = kPlaceholderKey;

const std::array<std::string, 67> SaveLoadDataController::banKyTu = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x",
    "y", "z", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ";", "-", ".", ",", "/"};

namespace {

constexpr int kTableSize = 67;
const std::string kCheckSuffix = "mh";

}  // namespace

namespace {

// A store holding check copies whose key is gone reads as defaults, and the next saves would overwrite
// it pair by pair: it is kept aside whole instead, where the old identifier can still open it.
bool HoldsCheckedEntries() {
    const auto keys = fl::PlayerPrefs::Store().Keys();
    for (const auto& key : keys) {
        if (key.size() > kCheckSuffix.size() && key.ends_with(kCheckSuffix) &&
            fl::PlayerPrefs::HasKey(key.substr(0, key.size() - kCheckSuffix.size())))
            return true;
    }
    return false;
}

}  // namespace

void SaveLoadDataController::UseDeviceKey() {
    if (const char* setting = std::getenv(kCheckKeySetting); setting != nullptr && setting[0] != '\0') {
        khoaBiMat = setting;
        return;
    }
    const fl::DeviceId::Reading device = fl::DeviceId::Read();
    khoaBiMat = device.id.substr(0, 5);
    if (device.origin != fl::DeviceId::Origin::Kept && HoldsCheckedEntries()) {
        fl::PlayerPrefs::Store().MoveAsideAndStartEmpty(
            "were checked with a device identifier that is lost (neither " +
            std::string(fl::DeviceId::kFileName) + " nor " + std::string(fl::DeviceId::kCopyName) +
            " holds it)");
    }
}

void SaveLoadDataController::SaveData(const std::string& varName, const std::string& data, bool MaHoa) {
    fl::PlayerPrefs::SetString(varName, data);
    if (MaHoa) fl::PlayerPrefs::SetString(varName + kCheckSuffix, CheckCopy(data));
    fl::PlayerPrefs::Save();
}

std::string SaveLoadDataController::LoadData(const std::string& varName, bool MaHoa) {
    std::string plain = fl::PlayerPrefs::GetString(varName);
    if (!MaHoa) return plain;
    const std::string check = fl::PlayerPrefs::GetString(varName + kCheckSuffix);
    return Verifies(plain, check) ? plain : std::string();
}

bool SaveLoadDataController::FitsTable(const std::string& value) {
    for (const char unit : value)
        if (TableIndex(unit) < 0) return false;
    return true;
}

std::string SaveLoadDataController::TableForm(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string form;
    form.reserve(value.size() * 3);
    for (const char unit : value) {
        if (unit != kEscapeUnit && TableIndex(unit) >= 0) {
            form += unit;
            continue;
        }
        const auto byte = static_cast<unsigned char>(unit);
        form += kEscapeUnit;
        form += kHex[byte >> 4];
        form += kHex[byte & 0x0F];
    }
    return form;
}

std::string SaveLoadDataController::CheckCopy(const std::string& value) {
    if (FitsTable(value)) return MaHoaVigenere(value, khoaBiMat);
    return kWideMark + MaHoaVigenere(TableForm(value), khoaBiMat);
}

bool SaveLoadDataController::Verifies(const std::string& plain, const std::string& check) {
    if (plain.empty() || check.empty()) return false;
    // Each value has exactly one form: table values the plain cipher (as every earlier store holds
    // them), other values the marked table form. A pair in the wrong form was not written by the game.
    const bool marked = check[0] == kWideMark;
    if (FitsTable(plain)) return !marked && GiaiMaVigenere(check, khoaBiMat) == plain;
    return marked && GiaiMaVigenere(check.substr(1), khoaBiMat) == TableForm(plain);
}

bool SaveLoadDataController::IsTampered(const std::string& varName) {
    const bool stored = fl::PlayerPrefs::HasKey(varName) || fl::PlayerPrefs::HasKey(varName + kCheckSuffix);
    return stored && LoadData(varName, true).empty();
}

void SaveLoadDataController::DeleteVar(const std::string& varName) {
    fl::PlayerPrefs::DeleteKey(varName);
    fl::PlayerPrefs::DeleteKey(varName + kCheckSuffix);
    fl::PlayerPrefs::Save();
}

int SaveLoadDataController::TableIndex(char unit) {
    for (int i = 0; i < kTableSize; ++i) {
        if (banKyTu[static_cast<std::size_t>(i)][0] == unit) return i;
    }
    return -1;
}

std::vector<int> SaveLoadDataController::ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa) {
    const std::size_t length = chuoi.size();
    std::string fitted;
    if (khoa.size() >= length) {
        fitted = khoa.substr(0, length);
    } else if (!khoa.empty()) {
        // An empty key fits nothing: the stream stays all zero instead of dividing by zero.
        for (std::size_t i = 0; i < length / khoa.size(); ++i) fitted += khoa;
        fitted += khoa.substr(0, length % khoa.size());
    }
    std::vector<int> stream(length, 0);
    std::size_t next = 0;
    for (const char unit : fitted) {
        // A key unit outside the table fills no position, so later units move up.
        if (const int index = TableIndex(unit); index >= 0) stream[next++] = index;
    }
    return stream;
}

std::string SaveLoadDataController::MaHoaVigenere(const std::string& banro, const std::string& khoa) {
    const std::vector<int> stream = ViTriPhanTuKhoa(banro, khoa);
    std::string result;
    for (std::size_t p = 0; p < banro.size(); ++p) {
        if (const int j = TableIndex(banro[p]); j >= 0)
            result += banKyTu[static_cast<std::size_t>((stream[p] + j) % kTableSize)];
    }
    return result;
}

std::string SaveLoadDataController::GiaiMaVigenere(const std::string& banma, const std::string& khoa) {
    const std::vector<int> stream = ViTriPhanTuKhoa(banma, khoa);
    std::string result;
    for (std::size_t p = 0; p < banma.size(); ++p) {
        if (const int j = TableIndex(banma[p]); j >= 0) {
            const int index = ((j - stream[p]) % kTableSize + kTableSize) % kTableSize;
            result += banKyTu[static_cast<std::size_t>(index)];
        }
    }
    return result;
}

}  // namespace game
