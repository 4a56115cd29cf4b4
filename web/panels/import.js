// Calendar import: a calendar file turned into the stick's month files, reviewed as a diff
// before it is applied to the open stick. Not built yet.

export function setUp() {}
