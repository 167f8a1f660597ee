// The roles the console session holds the configuration tool and editor by
// give no answer of their own: a host that leaves out any one operation
// cannot be made, so no procedure runs on a value nobody chose.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "comm/configchecktargets.h"
#include "tests/support/configtargethost.h"

namespace {

// Operation N of the roles, implemented alone; past the role's own, nothing.
// The hosts below join them over the role as a virtual base.
template <class Role, int N>
struct RoleOperation {};

#define ZV_ROLE_OP(N, NAME, ...)                         \
    template <class Role>                                \
    struct RoleOperation<Role, N> : virtual Role {       \
        static constexpr const char* Name = #NAME;       \
        __VA_ARGS__                                      \
    }
ZV_ROLE_OP(0, SetRunningFlag, void SetRunningFlag(int) override {});
ZV_ROLE_OP(1, SetStatusText, void SetStatusText(const CString&) override {});
ZV_ROLE_OP(2, UpdateProgress, void UpdateProgress(int) override {});
ZV_ROLE_OP(3, OnProcedureTerminated, void OnProcedureTerminated(const CString&) override {});
ZV_ROLE_OP(4, ClearPendingUnits, void ClearPendingUnits() override {});
ZV_ROLE_OP(5, RunProcedureStep, void RunProcedureStep() override {});
ZV_ROLE_OP(6, GetFamily, int GetFamily() const override { return 0; });
ZV_ROLE_OP(7, GetInputCount, int GetInputCount() const override { return 0; });
ZV_ROLE_OP(8, GetOutputCount, int GetOutputCount() const override { return 0; });
ZV_ROLE_OP(9, GetProcedureInputRow, int GetProcedureInputRow() const override { return -1; });
ZV_ROLE_OP(10, GetProcedureOutputRow, int GetProcedureOutputRow() const override { return -1; });
ZV_ROLE_OP(11, SetUnitResult, void SetUnitResult(int) override {});
ZV_ROLE_OP(12, FindUnitWithMac, int FindUnitWithMac(const CString&) override { return 0; });
ZV_ROLE_OP(13, GetUpdateAllFirmware, int GetUpdateAllFirmware(bool) const override { return 0; });
ZV_ROLE_OP(14, SetUpdateAllFirmware, void SetUpdateAllFirmware(bool, int) override {});
ZV_ROLE_OP(15, ForgetCurrentUnit, void ForgetCurrentUnit() override {});
ZV_ROLE_OP(16, GetAlwaysAskFirmware, int GetAlwaysAskFirmware() const override { return 0; });
ZV_ROLE_OP(17, GetProcedureMode, int GetProcedureMode() const override { return 0; });
ZV_ROLE_OP(18, GetLastInputRow, int GetLastInputRow() const override { return -1; });
ZV_ROLE_OP(19, GetLastOutputRow, int GetLastOutputRow() const override { return -1; });
ZV_ROLE_OP(20, GetCurrentEncoder, int GetCurrentEncoder() const override { return -1; });
ZV_ROLE_OP(21, GetCurrentDecoder, int GetCurrentDecoder() const override { return -1; });
ZV_ROLE_OP(22, GetDecoderRowAddress, CString GetDecoderRowAddress(int) const override { return {}; });
constexpr int TOOL_OPERATIONS = 23;
ZV_ROLE_OP(23, GetCurrentInputRow, int GetCurrentInputRow() const override { return -1; });
ZV_ROLE_OP(24, GetCurrentOutputRow, int GetCurrentOutputRow() const override { return -1; });
ZV_ROLE_OP(25, OnUnitConnectedForAdd, void OnUnitConnectedForAdd(int, int) override {});
ZV_ROLE_OP(26, OnUnitRemoved, void OnUnitRemoved(int, int) override {});
ZV_ROLE_OP(27, PromptReconnectUnit, int PromptReconnectUnit(int) override { return 0; });
ZV_ROLE_OP(28, FindEarlierUnitWithMac, int FindEarlierUnitWithMac(const CString&) const override { return 0; });
constexpr int EDITOR_OPERATIONS = 29;
#undef ZV_ROLE_OP

// Every operation of the role but `Left` (-1: every one).
template <class Role, int Left, int... N>
struct RoleHostWithout : RoleOperation<Role, N == Left ? -1 - N : N>... {};

// The operations that a host may leave out and still be made; all false
// when the role is pure. The last entry: the host of every operation can
// be made.
template <class Role, int... N>
constexpr std::array<bool, sizeof...(N) + 1> DefaultedOperations(std::integer_sequence<int, N...>)
{
    return {!std::is_abstract_v<RoleHostWithout<Role, N, N...>>..., std::is_abstract_v<RoleHostWithout<Role, -1, N...>>};
}

template <int... N>
constexpr std::array<const char*, sizeof...(N)> OperationNames(std::integer_sequence<int, N...>)
{
    return {RoleOperation<CConfigEditorTarget, N>::Name...};
}

}  // namespace

TEST(ConfigTargetRoles, EveryOperationIsTheHostsOwn)
{
    constexpr auto tool = DefaultedOperations<CConfigToolTarget>(std::make_integer_sequence<int, TOOL_OPERATIONS>());
    constexpr auto editor = DefaultedOperations<CConfigEditorTarget>(std::make_integer_sequence<int, EDITOR_OPERATIONS>());
    constexpr auto names = OperationNames(std::make_integer_sequence<int, EDITOR_OPERATIONS>());
    for (size_t n = 0; n < TOOL_OPERATIONS; ++n)
        EXPECT_FALSE(tool[n]) << "the tool role answers " << names[n] << " for a host without it";
    for (size_t n = 0; n < EDITOR_OPERATIONS; ++n)
        EXPECT_FALSE(editor[n]) << "the editor role answers " << names[n] << " for a host without it";
    EXPECT_FALSE(tool.back()) << "a tool host of every operation cannot be made";
    EXPECT_FALSE(editor.back()) << "an editor host of every operation cannot be made";
    // The tests' complete host is one.
    EXPECT_FALSE(std::is_abstract_v<ConfigTargetHost>);
}
