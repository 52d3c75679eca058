within KVReader;
class JSONFile "Handle of a JSON parameter file, read whole when the handle is made"
  extends ExternalObject;

  pure function constructor "Read a JSON parameter file"
    extends Modelica.Icons.Function;
    input String fileName "Path of the JSON file"
      annotation (Dialog(loadSelector(filter="JSON files (*.json)",
        caption="Open JSON parameter file")));
    input KVReader.Types.JSONForm form = KVReader.Types.JSONForm.Standard
      "How the file is written: standard JSON, or the reader's own dialect";
    output JSONFile file "Handle of the file's content";
  external "C" file = KV_createJSONFileForModel(fileName, form)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
Reads the file whole, parses it and keeps its values in memory; the file is not read again.
The file is read as standard JSON unless <code>form</code> is
<code>KVReader.Types.JSONForm.Dialect</code>
(see <a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>).
A file that is not standard JSON stops with
<code>Error: &quot;<i>file</i>&quot; is not valid JSON: line <i>L</i>, column <i>C</i>:
<i>reason</i></code>; a dialect file stops with
<code>Parser error: <i>code</i> in line <i>line</i></code>,
<code>Cannot parse file &quot;<i>file</i>&quot;</code> or
<code>Memory allocation error</code>
(see <a href=\"modelica://KVReader.UsersGuide.Messages\">Messages</a>).
</p>
</html>"));
  end constructor;

  impure function destructor "Release a JSON parameter file"
    extends Modelica.Icons.Function;
    input JSONFile file "Handle to release";
  external "C" KV_destroyJSON(file)
    annotation (Library="KV_JsonReader", Include="#include \"KV_JsonReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
  end destructor;

  annotation (Documentation(info="<html>
<p>
One JSON parameter file, read when the object is made and released by the simulation tool
when the model is done. Declare it as a parameter and read its values with the functions of
<a href=\"modelica://KVReader.JSON\">KVReader.JSON</a>:
</p>
<pre>
  <b>parameter</b> String fileName = Modelica.Utilities.Files.loadResource(
    &quot;modelica://MyLibrary/Resources/Data/pump.json&quot;);
  <b>parameter</b> KVReader.JSONFile file = KVReader.JSONFile(fileName);
  <b>parameter</b> Real speed = KVReader.JSON.getReal(file, &quot;pump.speed&quot;);
</pre>
<p>
A file written for the reader's own dialect is read with
<code>KVReader.JSONFile(fileName, KVReader.Types.JSONForm.Dialect)</code>.
</p>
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
end JSONFile;
