// The settings file: palettes, fade speeds and vertical offset.
#pragma once

void load_settings();
void apply_setting_line(char* line);
