// The settings form: dayplate.ini's keys beside its text, each with its meaning; a change
// rewrites only that key's line. Not built yet.

export function setUp() {}
