#include "menu_layout.h"

#include "command_ids.h"

namespace {
MenuItem separator() {
    return {};
}
MenuItem menu(const char* title, std::vector<MenuItem> items) {
    return {0, title, std::move(items)};
}
} // namespace

const std::vector<MenuItem>& scopeMenuLayout() {
    using namespace cmd;
    static const std::vector<MenuItem> layout = {
        menu("&File",
             {{FileNew},   {FileOpen},    {FileSave},  {FileSaveAs}, separator(),    {OpenLog},
              {SaveLog},   separator(),   {JoinFile},  {AppendFile}, {Import},       {Export},
              separator(), {Description}, separator(), {PrintSetup}, {PrintPreview}, {Print},
              separator(), {RecentFile},  separator(), {Exit}}),
        menu("&Edit",
             {{Undo},
              separator(),
              {Cut},
              {Copy},
              {Paste},
              {Crop},
              separator(),
              menu("Fill", {{Fill0}, {FillSinus}, {FillMeander}, {FillTriangle}, {FillNoise}}),
              menu("Filter", {{LoPass}}),
              {Invert},
              {Expand},
              {Compress},
              {Resample},
              separator(),
              {Remarks},
              {Search}}),
        menu("&View", {{ToggleToolBar},
                       {ToggleStatusBar},
                       {ToggleModeBar},
                       {ToggleSpectrum},
                       separator(),
                       menu("&Zoom", {{ZoomMin}, {Zoom100}, {ZoomMax}}),
                       {ViewSelection},
                       {Update}}),
        menu("&Tools", {{Scope},
                        {ScopeShoot},
                        {Generator},
                        {Frequency},
                        {Stop},
                        separator(),
                        {GetRam},
                        {PutRam}}),
        menu("&Options", {{BufferOptions},
                          {RecorderOptions},
                          {GeneratorOptions},
                          {HardwareOptions},
                          {ViewOptions},
                          {ColorOptions}}),
        menu("&Decoder", {{SelectDecoder},
                          {DecoderSetup},
                          {NameChannelsFromPins},
                          {DecoderOptions},
                          {Configuration},
                          separator(),
                          {ToggleDecoderBar},
                          separator(),
                          {Decode},
                          {RunFromPoint}}),
        menu("&Help", {{Help}, {About}}),
    };
    return layout;
}
