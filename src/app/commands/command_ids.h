// The program's command ids and the captions, prompts, tool tips and keys that go with them.
#pragma once

#include "command_table.h"

#include <vector>

namespace cmd {
// A record names its command by one of these values, the first field of its CommandText. They must
// stay distinct, and the list is not sorted: ScopeShoot, 34008, stands between 32771 and 32772.
// Compare a new value with the whole list, not just with its neighbours.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
// The records of OpenLog and SaveLog are made with the decoder's commands, though their items are
// in the File menu.
inline constexpr int OpenLog = 32853;
inline constexpr int SaveLog = 32831;
inline constexpr int JoinFile = 32845;
inline constexpr int AppendFile = 32847;
inline constexpr int Import = 32828;
inline constexpr int Export = 32827;
inline constexpr int Description = 32794;
inline constexpr int PrintSetup = 57606;
inline constexpr int PrintPreview = 57609;
inline constexpr int Print = 57607;
inline constexpr int PrintDirect = 57608; // Print without the dialog; no menu entry
inline constexpr int RecentFile = 57616;
inline constexpr int Exit = 57665;
inline constexpr int Undo = 57643;
// Cut, Copy and Paste have the view as their owner; the other edit commands leave the owner at
// Frame.
inline constexpr int Cut = 57635;
inline constexpr int Copy = 57634;
inline constexpr int Paste = 57637;
inline constexpr int Crop = 32854;
// The fills cannot be tested for as a range of ids: 32789, between FillMeander and FillTriangle,
// is Invert, and FillNoise is far off at 34009. Their order in the submenu comes from MenuSlot.
inline constexpr int Fill0 = 32786;
inline constexpr int FillSinus = 32787;
inline constexpr int FillMeander = 32788;
inline constexpr int FillTriangle = 32790;
inline constexpr int FillNoise = 34009;
inline constexpr int LoPass = 34007;
inline constexpr int Invert = 32789;
inline constexpr int Expand = 32791;
inline constexpr int Compress = 32792;
inline constexpr int Resample = 32840;
inline constexpr int Remarks = 34002;
inline constexpr int Search = 34003;
inline constexpr int ToggleToolBar = 59392;
inline constexpr int ToggleStatusBar = 59393;
inline constexpr int ToggleModeBar = 32805;
inline constexpr int ToggleSpectrum = 34010;
// The values do not follow the zoom: Zoom100 is 32850, above both ZoomMin and ZoomMax, so no step
// from one to the next can be computed.
inline constexpr int ZoomMin = 32848;
inline constexpr int Zoom100 = 32850;
inline constexpr int ZoomMax = 32849;
inline constexpr int ViewSelection = 32842;
inline constexpr int Update = 34011;
inline constexpr int Scope = 32771;
inline constexpr int ScopeShoot = 34008;
inline constexpr int Generator = 32772;
inline constexpr int Frequency = 32836;
inline constexpr int Stop = 34005;
inline constexpr int GetRam = 32812;
inline constexpr int PutRam = 32820;
inline constexpr int BufferOptions = 32781;
inline constexpr int RecorderOptions = 32830;
inline constexpr int GeneratorOptions = 32835;
inline constexpr int HardwareOptions = 32784;
inline constexpr int ViewOptions = 32807;
inline constexpr int ColorOptions = 32808;
inline constexpr int Help = 32809;
inline constexpr int About = 57664;
inline constexpr int ZoomOut = 32839;
inline constexpr int ZoomIn = 32837;
inline constexpr int PrevPulse = 32821;
inline constexpr int NextPulse = 32822;
inline constexpr int Decode = 32793;
// Shares its handler with Decode, but starts at the cursor's sample, or at 0 when that is
// negative.
inline constexpr int RunFromPoint = 32852;
inline constexpr int ContextHelp = 57669;
inline constexpr int PreviousPane = 57681;
inline constexpr int ToggleDecoderBar = 32795;
inline constexpr int SelectDecoder = 32797;
inline constexpr int DecoderSetup = 32832;
inline constexpr int NameChannelsFromPins = 32800;
inline constexpr int DecoderOptions = 32804;
inline constexpr int Configuration = 32843;
} // namespace cmd

// Every command of the menus, toolbar and keys.
std::vector<CommandText> scopeCommandTexts();
