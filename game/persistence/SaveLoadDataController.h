// String entries of the preference store, each written beside an enciphered check copy (name + "mh"):
// a value reads back only when its check copy deciphers to it, so hand-edited values, values copied
// from another device and half-written pairs read as absent. A value with characters outside the
// cipher's table (a space, an accented letter, another script) is checked through its table form.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace game {

class SaveLoadDataController {
  public:
    // The cipher key. Until the saved-data loader calls UseDeviceKey it holds a placeholder that never
    // protects anything stored (nothing protected is written before the loader runs).
    static std::string khoaBiMat;
    static constexpr const char* kPlaceholderKey = "Fl7eRn";
    // The cipher's alphabet: digits, lower- and upper-case Latin letters and ; - . , / (67 entries).
    static const std::array<std::string, 67> banKyTu;

    // The loader's first step: the key becomes the check-key setting (environment variable
    // FERROLANE_CHECK_KEY) when it is set and not empty, otherwise the first five characters of the
    // device identifier. The setting lets a player carry a store to another machine. When the device
    // identifier had to be made anew (neither its file nor its copy could be read) while the store holds
    // checked entries, those entries can never verify again: the store is kept aside whole (stderr says
    // where) and the game starts from an empty one, instead of overwriting the old pairs one by one.
    static void UseDeviceKey();
    static constexpr const char* kCheckKeySetting = "FERROLANE_CHECK_KEY";

    // Stores `data` under `varName` and, when `MaHoa`, its check copy under `varName` + "mh"; both are
    // flushed together in one store transaction. The plain half is always the value as given.
    static void SaveData(const std::string& varName, const std::string& data, bool MaHoa);
    // The plain value ("" when absent); with `MaHoa` only when the check copy verifies, "" otherwise.
    static std::string LoadData(const std::string& varName, bool MaHoa);
    // Whether the entry is stored (either half) but does not verify: edited by hand, copied from
    // another device or half-written. An entry never stored is not tampered.
    static bool IsTampered(const std::string& varName);
    // Removes both halves and flushes.
    static void DeleteVar(const std::string& varName);

    // Key stream aligned to `chuoi`: the key repeated or cut to its length, each unit as its table index.
    static std::vector<int> ViTriPhanTuKhoa(const std::string& chuoi, const std::string& khoa);
    static std::string MaHoaVigenere(const std::string& banro, const std::string& khoa);
    static std::string GiaiMaVigenere(const std::string& banma, const std::string& khoa);

    // The check copy of `value` under the current key. A value made only of table characters is
    // enciphered as it is. Any other value would lose its outside characters to the cipher and never
    // verify, so it is enciphered in its table form instead, behind kWideMark (a mark outside the table,
    // which no plain check copy holds): "Иван" then reads back as "Иван" instead of as absent.
    static std::string CheckCopy(const std::string& value);
    // Whether `check` is the check copy of `plain` under the current key (either form).
    static bool Verifies(const std::string& plain, const std::string& check);
    // Every byte outside the table, and kEscapeUnit itself, as kEscapeUnit and two upper-case hex
    // digits; the rest unchanged. The result holds table characters only.
    static std::string TableForm(const std::string& value);
    static bool FitsTable(const std::string& value);
    static constexpr char kWideMark = '%';
    static constexpr char kEscapeUnit = ',';

  private:
    // Index of `unit` in banKyTu, or -1.
    static int TableIndex(char unit);
};

}  // namespace game
