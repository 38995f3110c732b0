// The loading scene's launch bookkeeping: count the launch, stamp the reward clocks on the first one,
// then load every stored value into the registry. LoadDataGame runs it when it is created.
#pragma once

namespace game {

class LaunchBookkeeping {
  public:
    // Takes the check key (which may set aside a store whose key is lost), reads the plain launch count,
    // stamps "GetSkis" and "GetKey" when it was 0, stores the count plus one (at most 1000) and runs
    // ModulesControllerSave::LoadDataSave.
    static void Run();

    static constexpr int kMaxLaunchCount = 1000;
};

}  // namespace game
