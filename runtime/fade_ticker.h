// The fade ticker: spinner frame, text and background alphas, and the message index.
#pragma once

// Direction of the next ordinary fade step; kept from one tick to the next.
extern bool fading_in;

void main_tick();
void recompute_fades();
