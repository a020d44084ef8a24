#pragma once

#include <QtGlobal>

class OptionsControls;
class RegistryRoutines;
struct Options;

// What the loader shows on the main window while it loads.
class OptionsView
{
public:
    virtual ~OptionsView() = default;
    virtual void applyTitleColours(qint32 background, qint32 text) = 0;
    virtual void applyGridSwitches(bool gridLines, bool hotTrack) = 0;
    virtual void applyTitleAndPlayer(bool showTitle, bool showPlayer) = 0;
};

// Reads every option from the settings store into the controls, in the loader's order, then
// copies what the controls accepted into the record. A value that is missing arrives empty;
// a value a control refuses leaves the control and its field as they were.
void GetOptions(RegistryRoutines& store, OptionsControls& controls, Options& record, OptionsView* view);

// Writes every option from the controls to the store in the saver's order (the destination
// folder gets its trailing "/" first), then loads again.
void SaveOptions(RegistryRoutines& store, OptionsControls& controls, Options& record, OptionsView* view);

// Start-up's early read of the splash switch: "1" is on, anything else off.
bool ReadSplashSwitch(RegistryRoutines& store);
