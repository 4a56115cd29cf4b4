// The fade ticker: spinner frame, text and background alphas, and the message index.
#pragma once

void main_tick();
void recompute_fades();
