within KVReader;
class INIFile "Handle of an INI parameter file, read whole when the handle is made"
  extends ExternalObject;

  pure function constructor "Read an INI parameter file"
    extends Modelica.Icons.Function;
    input String fileName "Path of the INI file"
      annotation (Dialog(loadSelector(filter="INI files (*.ini);;All files (*)",
        caption="Open INI parameter file")));
    output INIFile file "Handle of the file's content";
  external "C" file = KV_createINIForModel(fileName)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
Reads the file whole and keeps its entries in memory, section by section; the file is not read
again. Stops with <code>Error: Cannot read &quot;<i>file</i>&quot;</code> or
<code>Memory allocation error</code>
(see <a href=\"modelica://KVReader.UsersGuide.Messages\">Messages</a>). No line of an INI
file is an error, short of one of 2 GiB or more: a line that is neither a header nor an entry
adds nothing.
</p>
</html>"));
  end constructor;

  impure function destructor "Release an INI parameter file"
    extends Modelica.Icons.Function;
    input INIFile file "Handle to release";
  external "C" KV_destroyINI(file)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
  end destructor;

  annotation (Documentation(info="<html>
<p>
One INI parameter file, read when the object is made and released by the simulation tool
when the model is done. Declare it as a parameter and read its values with the functions of
<a href=\"modelica://KVReader.INI\">KVReader.INI</a>:
</p>
<pre>
  <b>parameter</b> String fileName = Modelica.Utilities.Files.loadResource(
    &quot;modelica://MyLibrary/Resources/Data/pump.ini&quot;);
  <b>parameter</b> KVReader.INIFile file = KVReader.INIFile(fileName);
  <b>parameter</b> Real speed = KVReader.INI.getReal(file, &quot;speed&quot;, &quot;pump&quot;);
</pre>
<p>
The library receives the name as a plain path of the file system; a relative path counts from
the folder the simulation runs in. A <code>modelica://</code> address must therefore first be
turned into a path by <code>Modelica.Utilities.Files.loadResource</code>, as above.
</p>
<p>
The constructor is <code>pure</code>: the object stands for the content of the file, which must
not change while a model is translated and simulated. This lets the tool make the object when it
translates the model, so that values read through it can size arrays
(see <a href=\"modelica://KVReader.UsersGuide.PureFunctions\">Pure functions</a>).
The destructor only releases memory and is <code>impure</code>, since it has no result and is
called for its effect alone.
</p>
</html>"));
end INIFile;
