package pimmyboot;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// The only class on the JVM's class path. It loads the host classes with a class loader of
// their own, as an Android app's classes are loaded, so that a thread the core attaches by
// itself cannot find them by name; then the host's driver loads the core.
public final class Boot {
    private Boot() {}

    public static ClassLoader start(String hostClasses, String library) throws Exception {
        URL[] path = {new File(hostClasses).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(path, Boot.class.getClassLoader());
        Class<?> driver = Class.forName("pimmytest.HostDriver", true, loader);
        driver.getMethod("loadCore", String.class).invoke(null, library);
        return loader;
    }
}
