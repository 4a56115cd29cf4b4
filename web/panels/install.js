// Install and doctor: the chosen edition put on a memory stick (its module, data folder and
// plugin-list line) and a stick checked, by the command line's rules. Not built yet.

export function setUp() {}
