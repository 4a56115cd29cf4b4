// The hooks GCC calls at the entry and exit of every instrumented function. The plugin's PC
// build instruments only functions defined outside this project, which in its code means
// std::atomic's loads and stores: each access to the shared state record becomes a point at
// which the simulated console's schedule exploration may take the CPU from the thread. Kept
// apart from the console so that programs without it link too; while no exploration is armed
// a hook costs one test of a flag.
extern "C" void dayplate_preemption_point() __attribute__((weak));

extern "C" {
bool dayplate_preemption_points_armed = false;
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_enter(void*, void*) {
    if (dayplate_preemption_points_armed && dayplate_preemption_point != nullptr)
        dayplate_preemption_point();
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}
