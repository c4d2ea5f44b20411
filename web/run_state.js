// What the page's modules share about the program: whether it runs and
// whether it waits for keys, and the module glue's side of the page
// (Module.fwWeb, set up by fitwright_pre.js).

export const run = {
  running: false,     // after the program's first frame and before its end
  keysWanted: false,  // the program waits for keys (a text field, the access code)
};

// The program's side of the page; only once the module glue has run.
export const web = () => window.Module.fwWeb;

// The element of the page with this id.
export const $ = (id) => document.getElementById(id);
