// The browser's side of the save: an IndexedDB database "casino-floor" with the store "kv"
// (the native save's keys and values: integers as numbers, texts as strings) and "analytics"
// (the last analytics lines). Read before the game starts; written one batch per frame by the
// game (BrowserStore), each batch one transaction, answered through casino_store_done.
// One tab at a time writes: the first to take the Web Lock; a second tab reads and says so.
(function () {
  var DB_NAME = 'casino-floor';
  var LOCK_NAME = 'casino-floor-save';
  var ANALYTICS_KEEP = 500;  // lines kept in the browser's storage (the console has them all)

  var save = {db: null, entries: [], readOnly: false, error: '', analyticsQueue: [], analyticsBusy: false};
  Module.casinoSave = save;

  function openDb() {
    return new Promise(function (resolve, reject) {
      var req;
      try {
        req = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = function () {
        var db = req.result;
        if (!db.objectStoreNames.contains('kv')) db.createObjectStore('kv');
        if (!db.objectStoreNames.contains('analytics')) db.createObjectStore('analytics', {autoIncrement: true});
      };
      req.onsuccess = function () {
        var db = req.result;
        // Another tab upgrading the database (a newer game): let go rather than block it.
        db.onversionchange = function () { db.close(); save.db = null; };
        resolve(db);
      };
      req.onerror = function () { reject(req.error); };
      req.onblocked = function () { reject(new Error('the save is blocked by another tab')); };
    });
  }

  function readAll(db) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction('kv', 'readonly');
      var st = tx.objectStore('kv');
      var keys = st.getAllKeys();
      var values = st.getAll();
      tx.oncomplete = function () {
        var out = [];
        for (var i = 0; i < keys.result.length; i++) out.push([keys.result[i], values.result[i]]);
        resolve(out);
      };
      tx.onerror = function () { reject(tx.error); };
      tx.onabort = function () { reject(tx.error || new Error('read aborted')); };
    });
  }

  // The Web Lock is held for the page's life; without the Locks API every tab writes (as before
  // the API existed), which is the browser's own behaviour for storage.
  function takeLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise(function (resolve) {
      navigator.locks.request(LOCK_NAME, {ifAvailable: true}, function (lock) {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        resolve(true);
        return new Promise(function () {});  // never released: the page holds it until it closes
      }).catch(function () { resolve(true); });
    });
  }

  function describe(e) {
    if (!e) return 'unknown error';
    return (e.name ? e.name + ': ' : '') + (e.message || String(e));
  }

  save.stateJson = function () {
    return JSON.stringify({entries: save.entries, readOnly: save.readOnly, error: save.error});
  };

  function answer(batch, ok, why) {
    if (Module._casino_store_done) Module.ccall('casino_store_done', null, ['number', 'number', 'string'], [batch, ok ? 1 : 0, why || '']);
  }

  // One batch: [[key, value or null], ...], all in one transaction or none.
  save.write = function (batch, json) {
    var changes = JSON.parse(json);
    var ready = save.db ? Promise.resolve(save.db) : openDb().then(function (db) { save.db = db; return db; });
    ready.then(function (db) {
      var tx = db.transaction('kv', 'readwrite');
      var st = tx.objectStore('kv');
      for (var i = 0; i < changes.length; i++) {
        if (changes[i][1] === null) st.delete(changes[i][0]);
        else st.put(changes[i][1], changes[i][0]);
      }
      tx.oncomplete = function () { answer(batch, true, ''); };
      tx.onabort = function () { answer(batch, false, describe(tx.error)); };
    }).catch(function (e) {
      save.db = null;  // opened again at the next try
      answer(batch, false, describe(e));
    });
  };

  // Analytics lines into a bounded log: appended in order, the oldest dropped past the limit.
  save.analytics = function (line) {
    if (save.readOnly) return;
    save.analyticsQueue.push(line);
    if (!save.analyticsBusy) flushAnalytics();
  };
  function flushAnalytics() {
    if (!save.db || save.analyticsQueue.length === 0) {
      save.analyticsBusy = false;
      return;
    }
    save.analyticsBusy = true;
    var lines = save.analyticsQueue;
    save.analyticsQueue = [];
    var tx = save.db.transaction('analytics', 'readwrite');
    var st = tx.objectStore('analytics');
    for (var i = 0; i < lines.length; i++) st.add(lines[i]);
    var count = st.count();
    count.onsuccess = function () {
      var extra = count.result - ANALYTICS_KEEP;
      if (extra <= 0) return;
      var cursor = st.openKeyCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c || extra <= 0) return;
        st.delete(c.primaryKey);
        extra--;
        c.continue();
      };
    };
    tx.oncomplete = flushAnalytics;
    tx.onabort = function () {
      console.warn('analytics: cannot keep lines in the browser\'s storage: ' + describe(tx.error));
      flushAnalytics();
    };
  }

  // Before main: the lock, then the saved values.
  if (!Module.preRun) Module.preRun = [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    addRunDependency('casino-save');
    takeLock().then(function (mine) {
      save.readOnly = !mine;
      return openDb();
    }).then(function (db) {
      save.db = db;
      return readAll(db);
    }).then(function (entries) {
      save.entries = entries;
    }).catch(function (e) {
      save.error = describe(e);
      console.warn('store: ' + save.error);
    }).then(function () {
      removeRunDependency('casino-save');
    });
  });
})();
