// The files the program keeps, in the browser's localStorage under keys of the
// page's folder: reading, writing, setting a damaged one aside and removing one.

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// Each kept file under a key of the page's folder: two copies of the page on one
// origin keep their own.
const keptKey = (name) => `duanzu:${location.pathname.replace(/[^/]*$/, '')}:${name}`;

// A refusal of the storage as the C++ side reads it: 1 full, 2 anything else.
const keptFault = (error) => (error?.name === 'QuotaExceededError' ? 1 : 2);

// Part of Module.ui (EM_JS in web_ui.cpp), where the C++ side reads `keptValue`:
// `this` is that object. Each call returns 0 when done or keptFault's number, a
// value read or a name set aside waiting in keptValue.
export const keptOps = {
  keptValue: '',
  keptRead(name) {
    try {
      const value = localStorage.getItem(keptKey(name));
      if (value === null) return -1;
      this.keptValue = value;
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  // setItem replaces the value whole or, refused, leaves the old one.
  keptWrite(name, text) {
    try {
      localStorage.setItem(keptKey(name), text);
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  // Copied to "…damaged-N", N the first free, before the old key goes.
  keptSetAside(name) {
    try {
      const key = keptKey(name);
      const value = localStorage.getItem(key);
      this.keptValue = '';
      if (value === null) return 0;
      let aside = '';
      for (let n = 1; ; n++) {
        aside = `${key}.damaged-${n}`;
        if (localStorage.getItem(aside) === null) break;
      }
      localStorage.setItem(aside, value);
      localStorage.removeItem(key);
      this.keptValue = aside;
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  keptRemove(name) {
    try {
      localStorage.removeItem(keptKey(name));
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
};
