// The configuration procedures of a test device that scripts some of their
// steps itself: each step that `Unit` declares under the step's own name
// takes the call; the steps it does not declare run as the program's.
// The device puts it in with SetConfiguration(...(*this)).
#pragma once

#include "device/csdevice.h"
#include "device/unitconfiguration.h"

// Chooses, for each configuration step, between the test device and the base class while
// compiling, so no run-time flag or table is involved. A call arrives through the virtual method,
// a requires expression asks whether `Unit` can take it with the same arguments, and only the
// chosen branch is instantiated. The fallback names CUnitConfiguration explicitly, which binds the
// call statically; a plain call would come back to the same override and recurse.
template <class Unit>
class ScriptedConfiguration : public CUnitConfiguration {
public:
    explicit ScriptedConfiguration(Unit& unit) : CUnitConfiguration(unit), m_unit(unit) {}

    void ConnectUsbForConfig(CConfigToolTarget* tool, int flag) override
    {
        // The test is whether this exact call compiles. A step in `Unit` with a misspelled name or
        // parameters that don't fit gives no error: the base step runs instead.
        if constexpr (requires { m_unit.ConnectUsbForConfig(tool, flag); })
            m_unit.ConnectUsbForConfig(tool, flag);
        else
            CUnitConfiguration::ConnectUsbForConfig(tool, flag);
    }
    void ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag) override
    {
        if constexpr (requires { m_unit.ConnectForConfigEdit(editor, connection, flag); })
            m_unit.ConnectForConfigEdit(editor, connection, flag);
        else
            CUnitConfiguration::ConnectForConfigEdit(editor, connection, flag);
    }
    void ConnectUsbForAutoConfig(CConfigEditorTarget* editor) override
    {
        if constexpr (requires { m_unit.ConnectUsbForAutoConfig(editor); })
            m_unit.ConnectUsbForAutoConfig(editor);
        else
            CUnitConfiguration::ConnectUsbForAutoConfig(editor);
    }
    void ConnectUsbToAddUnit(CConfigEditorTarget* editor) override
    {
        if constexpr (requires { m_unit.ConnectUsbToAddUnit(editor); })
            m_unit.ConnectUsbToAddUnit(editor);
        else
            CUnitConfiguration::ConnectUsbToAddUnit(editor);
    }
    void ConnectUsbToRemoveUnit(CConfigEditorTarget* editor) override
    {
        if constexpr (requires { m_unit.ConnectUsbToRemoveUnit(editor); })
            m_unit.ConnectUsbToRemoveUnit(editor);
        else
            CUnitConfiguration::ConnectUsbToRemoveUnit(editor);
    }
    void WriteUnitConfiguration(CUnit* switcher) override
    {
        if constexpr (requires { m_unit.WriteUnitConfiguration(switcher); })
            m_unit.WriteUnitConfiguration(switcher);
        else
            CUnitConfiguration::WriteUnitConfiguration(switcher);
    }
    void RequestDeviceConfig(int argument) override
    {
        if constexpr (requires { m_unit.RequestDeviceConfig(argument); })
            m_unit.RequestDeviceConfig(argument);
        else
            CUnitConfiguration::RequestDeviceConfig(argument);
    }
    void RequestDeviceConfigByMac(int argument) override
    {
        // Probed separately from RequestDeviceConfig, so a device that scripts only that one still
        // gets the base version here.
        if constexpr (requires { m_unit.RequestDeviceConfigByMac(argument); })
            m_unit.RequestDeviceConfigByMac(argument);
        else
            CUnitConfiguration::RequestDeviceConfigByMac(argument);
    }

private:
    // Keeps the concrete type, which the requires checks need to see the steps `Unit` declares. It
    // is a reference, so the device must outlive this object.
    Unit& m_unit;
};
