// Runs before the app starts: the writable folder /data lives in IndexedDB. Its files are
// read in before main() and written back soon after every change, so a reload or a closed tab
// loses nothing that was stored.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pimmy-data');
  var loading = true;
  FS.syncfs(true, function (err) {
    if (err) console.error('pimmy: the stored data could not be read: ' + err);
    loading = false;
    removeRunDependency('pimmy-data');
  });

  // One sync at a time; a change during a sync asks for one more afterwards.
  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('pimmy: the stored data could not be written: ' + err);
      syncing = false;
      Module['pimmySyncs'] = (Module['pimmySyncs'] || 0) + 1;
      if (again) { again = false; sync(); }
    });
  }
  var pending = false;
  // True once every change so far is in IndexedDB (tests wait on it before a reload).
  Module['pimmyStored'] = function () { return !loading && !pending && !syncing && !again; };
  function changed(path) {
    if (loading || typeof path !== 'string' || path.indexOf('/data/') !== 0 || pending) return;
    pending = true;
    setTimeout(function () { pending = false; sync(); }, 0);
  }
  // The file system's own calls, wrapped: every write under /data passes one of these.
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var path = pathOf.apply(null, arguments);
      var result = original.apply(this, arguments);
      changed(path);
      return result;
    };
  }
  wrap('close', function (stream) { return (stream.flags & 3) !== 0 ? stream.path : null; });
  wrap('rename', function (from, to) { return to; });
  wrap('unlink', function (path) { return path; });
  wrap('rmdir', function (path) { return path; });
  wrap('mkdir', function (path) { return path; });
});
