// The protocol choice in the INI file: "[Protocol]" Current, Pins and Recent1 to Recent8, and
// "[Chip Options]" with one NAME=STACK line per chip whose stack the user changed.
#pragma once

class ProfileFile;

void readProtocolChoice(const ProfileFile& profile);
void writeProtocolChoice(ProfileFile& profile);
